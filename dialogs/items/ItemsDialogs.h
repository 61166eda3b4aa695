// The item dialogs' answers to the world and the inventory (graphics/ItemsLink.h): the estimate
// window, the argument prompts and what a dragged item cell carries. Installed for the whole run
// by the composition root.
#pragma once

#include "graphics/ItemsLink.h"

class ItemsDialogs final : public ItemsLink {
public:
    void DeleteItemEstimate() override;
    void OpenItemArgDialog(int32_t slot, uint8_t kind) override;
    void OpenActionArgDialog(int32_t slot, uint8_t kind) override;
    int32_t GetDraggedKind(const Pane* dragged) const override;
    int32_t GetDraggedItemSlot(const Pane* dragged) const override;
    int32_t GetDraggedItemSource(const Pane* dragged) const override;
    void DropDraggedToGround(Pane* dragged) override;
};
