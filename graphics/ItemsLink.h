// What the world and the player's inventory ask of the item dialogs (dialogs/items/): the item
// estimate, the argument prompts, the money input, the dragged cells and the back pack windows.
// It lives this low because an inventory entry, made in this layer, opens and closes its back
// pack's window itself. Until the dialogs are installed no window opens, a dragged pane carries
// nothing the map knows and contents handed over are dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/Link.h"
#include "graphics/InventoryEntry.h"

class Pane;

class ItemsLink : public Link<ItemsLink> {
public:
    // The item estimate dialog, when it exists, is deleted.
    virtual void DeleteItemEstimate() {}
    // The dialogs that ask the argument of an item or an action of that slot before it is used.
    virtual void OpenItemArgDialog(int32_t /*slot*/, uint8_t /*kind*/) {}
    virtual void OpenActionArgDialog(int32_t /*slot*/, uint8_t /*kind*/) {}
    // The amount of gold to give to the object (0: to drop on the ground).
    virtual void OpenMoneyInput(uint32_t /*receiverId*/) {}

    // What a dragged pane carries: 0 something else, an equipment piece, an item cell.
    static constexpr int32_t kDraggedOther = 0;
    static constexpr int32_t kDraggedEquipment = 1;
    static constexpr int32_t kDraggedItem = 2;
    virtual int32_t GetDraggedKind(const Pane* /*dragged*/) const { return kDraggedOther; }
    // A dragged item cell: its inventory slot and where it comes from (kFromBackPack: a back pack).
    static constexpr int32_t kFromBackPack = 2;
    virtual int32_t GetDraggedItemSlot(const Pane* /*dragged*/) const { return -1; }
    virtual int32_t GetDraggedItemSource(const Pane* /*dragged*/) const { return 0; }
    // A dragged item or equipment piece put on the ground (a worn piece is taken off).
    virtual void DropDraggedToGround(Pane* /*dragged*/) {}

    // The window of an inventory slot's back pack: made with `cells` cells and filled with the
    // contents it takes, closed when there is one, found (null when it has none), opened, given
    // the item of a cell, or emptied at a cell.
    virtual void OpenBackPackDialog(uint8_t /*slot*/, uint8_t /*cells*/, std::vector<ContainedItem> /*contents*/) {}
    virtual void CloseBackPackDialog(uint8_t /*slot*/) {}
    virtual Pane* FindBackPackDialog(uint8_t /*slot*/) { return nullptr; }
    virtual void OpenBackPack(uint8_t /*slot*/) {}
    virtual void SetBackPackItem(uint8_t /*slot*/, uint8_t /*cell*/, std::unique_ptr<InventoryEntry> /*entry*/) {}
    virtual void RemoveBackPackItem(uint8_t /*slot*/, uint8_t /*cell*/) {}
    // What a back pack's window shows at a cell (1-based): false for an empty cell or no window.
    // The count is a stack's count, 1 for a single item.
    virtual bool GetBackPackCell(uint8_t /*slot*/, uint8_t /*cell*/, uint8_t* /*kind*/, uint16_t* /*count*/,
                                 uint16_t* /*icon*/, Color* /*tint*/) const {
        return false;
    }
    // A shown back pack's window becomes the current one and comes to the top.
    virtual void RaiseBackPack(uint8_t /*slot*/) {}

protected:
    ~ItemsLink() = default;
};
