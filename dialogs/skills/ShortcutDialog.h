// The bar of quick-use cells along the bottom of the screen: ten cells of the profile's shortcut
// row, each an inventory item or a skill or spell, and the chat button that stands for the chat
// line's mode and collapses or expands the chat. Items and actions dragged onto a cell are kept
// in the profile; a shortcut dragged off the bar onto nothing is removed. Using a shortcut is the
// key bindings' and the map's.
#pragma once

#include <cstdint>

#include "app/Singleton.h"
#include "ui/dialogs/DialogPane.h"

class ShortcutDialog : public ModelessDialogPane, public Singleton<ShortcutDialog> {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kKind = 9;
    static constexpr int32_t kChatKind = 8;
    // Controls of the skin dialog: the chat buttons, one shown at a time, and one more toggle
    // that acts like them.
    static constexpr int32_t kFirstChatButton = 2;
    static constexpr int32_t kLastChatButton = 6;
    static constexpr int32_t kExtraToggle = 7;
    // The chat button while the chat shows.
    static constexpr int32_t kChatShownButton = 2;

    // The cells (one control of the skin's custom record): ten 30-pixel squares, 39 apart.
    static constexpr int32_t kCells = 10;
    static constexpr int32_t kCellSize = 30;
    static constexpr int32_t kCellPitch = 39;
    static constexpr int32_t kDraggedSize = 32;

    ShortcutDialog();

    // The chat button of the chat line's mode, stored and returned.
    int32_t UpdateChatButtonIndex();
    int32_t GetChatButtonIndex() const { return chatButton_; }
    // Shows button n alone (2 to 6; any other hides them all), pressed unless it is button 2.
    // The stored index stays.
    void ShowChatButton(int32_t button);
    // The cells' control; null when the skin has no place for it.
    ControlPane* GetCells() const { return cells_; }

    // The chat buttons and the extra toggle collapse or expand the chat.
    void OnCommand(int32_t index, int32_t part) override;

    // The chat button of a chat mode.
    static int32_t ChatButtonOfMode(int32_t mode);

private:
    void ShowOnly(int32_t button, bool pressed);

    int32_t chatButton_ = kChatShownButton;
    ControlPane* cells_ = nullptr;
};
