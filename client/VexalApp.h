// The game's application: the services of every layer above app, made and deleted around and
// inside the base application's order.
#pragma once

#include "app/Application.h"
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
#include "net/CrashLogUploader.h"

class VexalApp : public Application {
public:
    using Application::Application;
    ~VexalApp() override = default;

    void Init(WindowSize size) override;
    void Shutdown() override;

protected:
    void CreateDisplayDevice() override;
    void CreateFrameServices(WindowSize size) override;
    void CreateSoundServices() override;
    void DeleteDialogServices() override;
    void DeleteMessageServices() override;
    void DeleteFrameServices() override;

private:
    // Ends the world as the map screen's leaving does, when the program ends in it.
    void LeaveWorld();
    void InstallDialogLinks();
    void UninstallDialogLinks();

    CrashLogUploader crashLogs_;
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
