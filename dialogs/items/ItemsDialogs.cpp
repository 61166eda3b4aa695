#include "dialogs/items/ItemsDialogs.h"

#include "dialogs/items/ActionArgDialog.h"
#include "dialogs/items/BackPackDialog.h"
#include "dialogs/items/BackPackManager.h"
#include "dialogs/items/DraggedItemCell.h"
#include "dialogs/items/EquipControlPane.h"
#include "dialogs/items/ItemEstimateDialog.h"
#include "dialogs/items/MoneyInputDialog.h"

namespace {

const DraggedItemCell* AsItemCell(const Pane* dragged) { return dynamic_cast<const DraggedItemCell*>(dragged); }

bool InSlotRange(int32_t slot) { return slot >= 0 && slot <= 255; }

BackPackDialog* PackWindow(uint8_t slot) {
    const BackPackManager* packs = BackPackManager::Instance();
    return packs ? packs->FindDialog(slot) : nullptr;
}

}  // namespace

void ItemsDialogs::DeleteItemEstimate() { ItemEstimateDialog::DeleteCurrent(); }

void ItemsDialogs::OpenItemArgDialog(int32_t slot, uint8_t kind) {
    if (InSlotRange(slot)) new ItemArgDialog(static_cast<uint8_t>(slot), kind);
}

void ItemsDialogs::OpenActionArgDialog(int32_t slot, uint8_t kind) {
    if (InSlotRange(slot)) new ActionArgDialog(static_cast<uint8_t>(slot), kind);
}

int32_t ItemsDialogs::GetDraggedKind(const Pane* dragged) const {
    if (AsItemCell(dragged)) return kDraggedItem;
    return dynamic_cast<const EquipDraggedPane*>(dragged) ? kDraggedEquipment : kDraggedOther;
}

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
    if (auto* worn = dynamic_cast<EquipDraggedPane*>(dragged)) worn->DropToGround();
}

void ItemsDialogs::OpenMoneyInput(uint32_t receiverId) { new MoneyInputDialog(receiverId); }

// Outside the world there is no keeper: no window opens.
void ItemsDialogs::OpenBackPackDialog(uint8_t slot, uint8_t cells, std::vector<ContainedItem> contents) {
    if (BackPackManager* packs = BackPackManager::Instance()) packs->OpenDialog(slot, cells)->SetContents(contents);
}

void ItemsDialogs::CloseBackPackDialog(uint8_t slot) {
    if (BackPackManager* packs = BackPackManager::Instance()) packs->CloseDialog(slot);
}

Pane* ItemsDialogs::FindBackPackDialog(uint8_t slot) { return PackWindow(slot); }

void ItemsDialogs::OpenBackPack(uint8_t slot) {
    if (BackPackDialog* window = PackWindow(slot)) window->Open();
}

void ItemsDialogs::SetBackPackItem(uint8_t slot, uint8_t cell, std::unique_ptr<InventoryEntry> entry) {
    if (BackPackDialog* window = PackWindow(slot); window && entry) window->SetItem(cell, *entry);
}

void ItemsDialogs::RemoveBackPackItem(uint8_t slot, uint8_t cell) {
    if (BackPackDialog* window = PackWindow(slot)) window->RemoveItem(cell);
}

bool ItemsDialogs::GetBackPackCell(uint8_t slot, uint8_t cell, uint8_t* kind, uint16_t* count, uint16_t* icon,
                                   Color* tint) const {
    const BackPackDialog* window = PackWindow(slot);
    if (!window || !window->GetCellInfo(cell, kind, count)) return false;
    const uint16_t shown = window->GetCellIcon(cell, tint);
    if (icon) *icon = shown;
    return true;
}

void ItemsDialogs::RaiseBackPack(uint8_t slot) {
    if (BackPackManager* packs = BackPackManager::Instance()) packs->SetCurrentAndRaise(slot);
}
