// The small panel that shows the player's tile ("x,y") at the bottom right of the game screen.
// The player drags it anywhere on the screen, and a key hides and shows it. Built by code, not
// from the skin; made when the player enters the world and deleted when he leaves.
#pragma once

#include <cstdint>

#include "app/Geometry.h"
#include "app/Singleton.h"
#include "ui/dialogs/DialogPane.h"

class StaticTextControlPane;

class UserPosDialog : public Singleton<UserPosDialog>, public ModelessDialogPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kLayer = 2;
    static constexpr Rect kPlace{550, 633, 575, 735};
    static constexpr uint32_t kImageEntry = 28;
    static constexpr int32_t kScreenWidth = 800;
    static constexpr int32_t kScreenHeight = 600;

    UserPosDialog();
    // Gone for everyone at once, deleted at the next frame (at once without a bin).
    void Retire();

    // Hides the panel when shown, shows it when hidden.
    int32_t ToggleShown();
    bool IsPanelShown() const { return shown_ != 0; }
    StaticTextControlPane* Text() const;

    bool OnPacketEvent(Event* event) override;
    bool OnMouseEvent(Event* event) override;

private:
    void MoveBy(int32_t dx, int32_t dy);

    Point pressed_;
    int32_t shown_ = 1;
};
