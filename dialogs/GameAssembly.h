// What the world and the in-game dialogs make and delete when the player enters and leaves the
// world, on the front end's word (GameLink). The composition root installs it for the run.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "frontend/GameLink.h"

class Equipment;

class GameAssembly : public GameLink {
public:
    static constexpr int32_t kNoSkinKind = -1;

    // What the entry makes for a dialog: its skin kind (kNoSkinKind for a dialog built by code)
    // and its maker (null: nothing is made for it yet). Each dialog has one row, in the order of
    // GameDialog.
    struct DialogRow {
        GameDialog dialog;
        int32_t skinKind;
        Pane* (*make)(int32_t skinKind);
    };
    static std::span<const DialogRow> DialogRows();

    GameAssembly();
    ~GameAssembly();

    void Make(GamePiece piece, const GameEntryArgs& args) override;
    void Delete(GamePiece piece) override;
    Pane* MakeDialog(GameDialog dialog) override;
    void DeleteDialog(GameDialog dialog) override;
    int32_t UpdateChatButtonIndex() override;
    void SetViewMode(int32_t mode) override;
    void DestroyMessageScroll() override;

    // The skin kind of a dialog, kNoSkinKind for one that has none.
    static int32_t SkinKindOf(GameDialog dialog);

private:
    // The worn items of the game in progress: made and deleted here, handed to the world as the
    // current equipment for the span of the game.
    std::unique_ptr<Equipment> equipment_;
};
