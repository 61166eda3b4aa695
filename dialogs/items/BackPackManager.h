// The windows of the player's back packs, by the inventory slot of each back pack, in the order
// they were made, and the current back pack (the one last pressed or opened). Made on entering
// the world, deleted on leaving; it deletes the windows still open.
#pragma once

#include <cstdint>
#include <vector>

#include "app/LObject.h"
#include "app/Singleton.h"

class BackPackDialog;

class BackPackManager : public Singleton<BackPackManager>, public LObject {
public:
    DECLARE_CLASS_RECORD()

    static constexpr uint8_t kNoSlot = 255;

    BackPackManager();
    ~BackPackManager() override;

    BackPackDialog* OpenDialog(uint8_t slot, uint8_t cells);
    void CloseDialog(uint8_t slot);
    // index: where the window stands in the order of opening.
    BackPackDialog* FindDialog(uint8_t slot, int32_t* index = nullptr) const;
    bool HasDialog(uint8_t slot) const { return FindDialog(slot) != nullptr; }
    void SetCurrentAndRaise(uint8_t slot);
    void HideAll();

    uint8_t GetCurrentSlot() const { return current_; }
    // Whether the slot's window exists and is on the screen.
    bool IsShown(uint8_t slot) const;
    size_t GetCount() const { return entries_.size(); }

private:
    struct Entry {
        uint8_t slot;
        BackPackDialog* dialog;
    };
    std::vector<Entry> entries_;
    uint8_t current_ = kNoSlot;
};
