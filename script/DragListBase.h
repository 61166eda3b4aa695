// The pane of a script's drop slots: a fixed number of 32 x 32 slots, two to a row with 1 pixel
// between them, onto which the player drags items out of the inventory. A drop fills the first
// free slot and locks the item in the inventory so that it cannot be dragged again; the list
// never empties a slot and never unlocks what it locked. Hit 0 is the whole control, hit p
// (from 1) is slot p - 1; the control's value is the part of the selected slot (0: none).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "ui/controls/ControlPane.h"

class YPFState;

class DragListBase : public ControlPane {
public:
    // A script may ask for any count; the slots are numbered in 8 bits, so more than this many
    // could never be hit or filled, and a huge count would only exhaust memory.
    static constexpr int64_t kMaxSlots = 256;
    static constexpr int32_t kSlotSize = 32;
    static constexpr int32_t kSlotStep = 33;
    // Icon.dat (archive slot 2) entry 1: the item icons, object = icon code + 0x8000.
    static constexpr uint32_t kIconSlot = 2;
    static constexpr uint32_t kIconEntry = 1;
    static constexpr int kMaxText = 255;

    struct DropSlot {
        uint32_t inventorySlot = 0;
        uint32_t occupied = 0;
        uint32_t icon = 0;
        uint32_t count = 0;
        char16_t name[kMaxText + 1] = {};
        char16_t secondText[kMaxText + 1] = {};
    };

    // A count below 0 makes no slots, one above kMaxSlots makes kMaxSlots.
    DragListBase(const Rect* rect, int64_t slotCount);
    ~DragListBase() override;

    // The slot count while enabled, -1 while disabled.
    int32_t GetLastPart() const override;
    void GetPartRect(int32_t part, Rect* out) const override;
    bool OnMouseEvent(Event* event) override;
    bool OnDragEvent(Event* event) override;
    void Draw(int32_t top, int32_t left) override;

    int32_t GetSlotCount() const { return static_cast<int32_t>(slots_.size()); }
    const DropSlot& GetSlot(int32_t index) const { return slots_.at(static_cast<size_t>(index)); }

private:
    // The first free slot; -1 when every slot holds an item.
    int32_t FirstFree() const;
    bool Drop(Event* event);
    void DrawSlot(const DropSlot& slot, const Rect& r);

    std::vector<DropSlot> slots_;
    // The players of the icons drawn, one per icon code.
    std::map<uint16_t, std::unique_ptr<YPFState>> icons_;
};
