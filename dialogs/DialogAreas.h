// The dialogs layer's answers to the layers below, each area's in one place: the assembly the
// front end enters and leaves the world through, and each dialog area's link (world/DialogLink.h
// lists them) beside it. The application holds them for the whole run; whatever plays the game
// without the application (a benchmark of its frame) holds the same set, so an area added here
// is added to both.
#pragma once

#include "dialogs/GameAssembly.h"
#include "dialogs/SkinAnswers.h"
#include "dialogs/chat/ChatDialogs.h"
#include "dialogs/community/CommunityDialogs.h"
#include "dialogs/info/InfoDialogs.h"
#include "dialogs/items/ItemsDialogs.h"
#include "dialogs/screen/ScreenDialogs.h"
#include "dialogs/skills/SkillsDialogs.h"
#include "dialogs/trade/TradeDialogs.h"
#include "dialogs/web/WebDialogs.h"

class DialogAreas {
public:
    DialogAreas();
    // Takes out whatever links are still installed.
    ~DialogAreas();
    DialogAreas(const DialogAreas&) = delete;
    DialogAreas& operator=(const DialogAreas&) = delete;

    // The game's assembly first, the skin's answers last.
    void InstallLinks();
    // The last installed first; a link installed by someone else since stays.
    void UninstallLinks();

    GameAssembly& Game() { return game_; }

private:
    GameAssembly game_;
    ChatDialogs chat_;
    ScreenDialogs screen_;
    CommunityDialogs community_;
    WebDialogs web_;
    ItemsDialogs items_;
    TradeDialogs trade_;
    InfoDialogs info_;
    SkillsDialogs skills_;
    SkinAnswers skin_;
};
