// An inventory item that is a back pack has a window listing what it holds. The windows live in
// the dialogs layer, which installs this hook once they are built; until then no window opens
// and the contents handed over are dropped.
#pragma once

#include <cstdint>
#include <vector>

struct ContainedItem;

class BackPackHook {
public:
    // The installed hook, or one that does nothing.
    static BackPackHook& Get() {
        static BackPackHook none;
        return current_ ? *current_ : none;
    }
    static void Install(BackPackHook* hook) { current_ = hook; }
    // Only the installed one is taken out.
    static void Uninstall(BackPackHook* hook) {
        if (current_ == hook) current_ = nullptr;
    }

    virtual ~BackPackHook() { Uninstall(this); }

    // The window of the inventory slot closes, when there is one.
    virtual void CloseDialog(uint8_t /*slot*/) {}
    // A window of `cells` cells for the inventory slot, filled with the contents it takes.
    virtual void OpenDialog(uint8_t /*slot*/, uint8_t /*cells*/, std::vector<ContainedItem> /*contents*/) {}

protected:
    BackPackHook() = default;
    BackPackHook(const BackPackHook&) = delete;
    BackPackHook& operator=(const BackPackHook&) = delete;

private:
    static inline BackPackHook* current_ = nullptr;
};
