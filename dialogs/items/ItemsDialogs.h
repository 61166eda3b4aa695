// The item dialogs' answers to the world and the inventory (graphics/ItemsLink.h): the estimate
// window, the argument prompts, the money input, what a dragged item cell or worn piece carries,
// and the back packs' windows (through their keeper, while the world is entered). Installed for
// the whole run by the composition root.
#pragma once

#include "graphics/ItemsLink.h"

class ItemsDialogs : public ItemsLink {
public:
    void DeleteItemEstimate() override;
    void OpenItemArgDialog(int32_t slot, uint8_t kind) override;
    void OpenActionArgDialog(int32_t slot, uint8_t kind) override;
    int32_t GetDraggedKind(const Pane* dragged) const override;
    int32_t GetDraggedItemSlot(const Pane* dragged) const override;
    int32_t GetDraggedItemSource(const Pane* dragged) const override;
    void DropDraggedToGround(Pane* dragged) override;
    void OpenMoneyInput(uint32_t receiverId) override;

    void OpenBackPackDialog(uint8_t slot, uint8_t cells, std::vector<ContainedItem> contents) override;
    void CloseBackPackDialog(uint8_t slot) override;
    Pane* FindBackPackDialog(uint8_t slot) override;
    void OpenBackPack(uint8_t slot) override;
    void SetBackPackItem(uint8_t slot, uint8_t cell, std::unique_ptr<InventoryEntry> entry) override;
    void RemoveBackPackItem(uint8_t slot, uint8_t cell) override;
    bool GetBackPackCell(uint8_t slot, uint8_t cell, uint8_t* kind, uint16_t* count, uint16_t* icon,
                         Color* tint) const override;
    void RaiseBackPack(uint8_t slot) override;
};
