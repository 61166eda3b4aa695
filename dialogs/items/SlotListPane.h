// A draggable list of the player's slots (inventory or action slots, one cell each) whose right
// button shows the shared item estimate window.
#pragma once

#include <cstdint>

#include "ui/controls/ListPane.h"

class SlotListPane : public DragListPane<uint8_t> {
public:
    using DragListPane<uint8_t>::DragListPane;

    // One cell for each slot from first to last, in order.
    void AddSlots(uint8_t first, uint8_t last);

    void ShowCellEstimate(int32_t y, int32_t x, const listpane::Estimate& estimate) override;
    void HideCellEstimate() override;
};
