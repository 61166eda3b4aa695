// What the world and the in-game dialogs make and delete when the player enters and leaves the
// world, on the front end's word (GameLink). The composition root installs it for the run.
#pragma once

#include <cstdint>

#include "frontend/GameLink.h"

class GameAssembly : public GameLink {
public:

    void Make(GamePiece piece, const GameEntryArgs& args) override;
    void Delete(GamePiece piece) override;
    Pane* MakeDialog(GameDialog dialog) override;
    void DeleteDialog(GameDialog dialog) override;
    int32_t UpdateChatButtonIndex() override;
    void SetViewMode(int32_t mode) override;
    void DestroyMessageScroll() override;

    // The skin kind of a dialog, -1 for one that has none.
    static int32_t SkinKindOf(GameDialog dialog);
};
