/*
 * Opens argument dialogs and reads dragged panes for callers of ItemsLink. No state is kept here;
 * a dragged pane is recognised by casting it to DraggedItemCell.
 */
#include "dialogs/items/ItemsDialogs.h"

#include "dialogs/items/ActionArgDialog.h"
#include "dialogs/items/DraggedItemCell.h"
#include "dialogs/items/ItemEstimateDialog.h"

namespace {

const DraggedItemCell* AsItemCell(const Pane* dragged) { return dynamic_cast<const DraggedItemCell*>(dragged); }

// Must be tested before the cast to a byte: slot 256 would become 0 and open the dialog for a
// different slot.
bool InSlotRange(int32_t slot) { return slot >= 0 && slot <= 255; }

}  // namespace

void ItemsDialogs::DeleteItemEstimate() { ItemEstimateDialog::DeleteCurrent(); }

void ItemsDialogs::OpenItemArgDialog(int32_t slot, uint8_t kind) {
    if (InSlotRange(slot)) new ItemArgDialog(static_cast<uint8_t>(slot), kind);
}

void ItemsDialogs::OpenActionArgDialog(int32_t slot, uint8_t kind) {
    if (InSlotRange(slot)) new ActionArgDialog(static_cast<uint8_t>(slot), kind);
}

int32_t ItemsDialogs::GetDraggedKind(const Pane* dragged) const {
    return AsItemCell(dragged) ? kDraggedItem : kDraggedOther;
}

// Gives -1 for any other pane, because 0 is itself within the slot range.
int32_t ItemsDialogs::GetDraggedItemSlot(const Pane* dragged) const {
    const DraggedItemCell* cell = AsItemCell(dragged);
    return cell ? cell->GetSlot() : -1;
}

int32_t ItemsDialogs::GetDraggedItemSource(const Pane* dragged) const {
    const DraggedItemCell* cell = AsItemCell(dragged);
    return cell ? cell->GetSource() : 0;
}

void ItemsDialogs::DropDraggedToGround(Pane* dragged) {
    if (auto* cell = dynamic_cast<DraggedItemCell*>(dragged)) cell->DropToGround();
}
