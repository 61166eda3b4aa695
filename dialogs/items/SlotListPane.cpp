/*
 * Fills the list with slot numbers and passes cell estimates to the shared window.
 */
#include "dialogs/items/SlotListPane.h"

#include "dialogs/items/ItemEstimateDialog.h"

void SlotListPane::AddSlots(uint8_t first, uint8_t last) {
    // The counter is wider than a byte so that the loop can end when last is 255.
    for (int32_t slot = first; slot <= last; ++slot) AddRow(static_cast<uint8_t>(slot));
}

void SlotListPane::ShowCellEstimate(int32_t y, int32_t x, const listpane::Estimate& estimate) {
    ItemEstimateDialog::Replace(y, x, estimate);
}

void SlotListPane::HideCellEstimate() { ItemEstimateDialog::DeleteCurrent(); }
