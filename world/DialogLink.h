// The in-game dialogs sit above the world. The world reaches them through this link, which the
// dialogs layer installs once its dialogs are built; until then every call does nothing and
// every question answers "none".
#pragma once

#include <cstdint>

#include "app/Color.h"

class DialogLink {
public:
    // The installed link, or one that does nothing.
    static DialogLink& Get() {
        static DialogLink none;
        return current_ ? *current_ : none;
    }

    virtual ~DialogLink() {
        if (current_ == this) current_ = nullptr;
    }

    // The chat log pane goes away (the view without dialogs).
    virtual void DestroyMessageScroll() {}
    // The banner with the name of the map just entered (the one shown before goes).
    virtual void ShowMapName(const char16_t* /*name*/) {}
    // The personal shop dialog's mode (3: a shop being opened by the player).
    virtual void SetTradeMode(int32_t /*mode*/) {}
    // The player's look has a new state byte: the status, inventory and skill dialogs animate it.
    virtual void SetStateAnimation(uint8_t /*state*/) {}
    // The status dialog shows the player's values again.
    virtual void RefreshStatus() {}
    // The chat input keeps a log of its own (the expanded history) rather than the shared one.
    virtual bool HasChatOwnLog() const { return false; }
    // The group panel is shown.
    virtual bool IsGroupShown() const { return false; }
    // The protector dialog is visible, and the id of the protector it controls (0 none).
    virtual bool IsProtectorVisible() const { return false; }
    virtual uint32_t GetProtectorID() const { return 0; }

    // A line in the chat dialog in the colour.
    virtual void AddChatLine(const char16_t* /*text*/, const Color& /*colour*/) {}

protected:
    // Installs itself; the last one made answers.
    DialogLink() = default;
    void Install() { current_ = this; }

private:
    static inline DialogLink* current_ = nullptr;
};
