// The in-game dialogs sit above the world. The world reaches them through this link, which the
// dialogs layer installs once its dialogs are built; until then every call does nothing and
// every question answers "none".
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/InventoryEntry.h"

class Pane;

#include "app/Color.h"

class Pane;

class DialogLink {
public:
    // The installed link, or one that does nothing.
    static DialogLink& Get() {
        static DialogLink none;
        return current_ ? *current_ : none;
    }

    virtual ~DialogLink() {
        if (current_ == this) current_ = nullptr;
    }

    // The chat log pane goes away (the view without dialogs).
    virtual void DestroyMessageScroll() {}
    // The banner with the name of the map just entered (the one shown before goes).
    virtual void ShowMapName(const char16_t* /*name*/) {}
    // The personal shop dialog's mode (3: a shop being opened by the player).
    virtual void SetTradeMode(int32_t /*mode*/) {}
    // The player's look has a new state byte: the status, inventory and skill dialogs animate it.
    virtual void SetStateAnimation(uint8_t /*state*/) {}
    // The status dialog shows the player's values again.
    virtual void RefreshStatus() {}
    // The chat input keeps a log of its own (the expanded history) rather than the shared one.
    virtual bool HasChatOwnLog() const { return false; }
    // The group panel is shown.
    virtual bool IsGroupShown() const { return false; }
    // The protector dialog is visible, and the id of the protector it controls (0 none).
    virtual bool IsProtectorVisible() const { return false; }
    virtual uint32_t GetProtectorID() const { return 0; }
    // The item manufacture window: whether one is open, one made with its kind and cell count,
    // the open one closed.
    virtual bool HasManufactureDialog() const { return false; }
    virtual void OpenManufactureDialog(uint8_t /*kind*/, uint8_t /*cells*/) {}
    virtual void CloseManufactureDialog() {}
    // The window of an inventory slot's back pack (null when it has none), opened, given the
    // item of a cell, or emptied at a cell.
    virtual Pane* FindBackPackDialog(uint8_t /*slot*/) { return nullptr; }
    virtual void OpenBackPack(uint8_t /*slot*/) {}
    virtual void SetBackPackItem(uint8_t /*slot*/, uint8_t /*cell*/, std::unique_ptr<InventoryEntry> /*entry*/) {}
    virtual void RemoveBackPackItem(uint8_t /*slot*/, uint8_t /*cell*/) {}

    // The player's keys. The chat line opens for typing.
    virtual void StartChatInput() {}
    // The shortcut bar shows the chat button of a chat mode.
    virtual void ShowChatButton(int32_t /*button*/) {}
    // The position panel shows or hides.
    virtual void ToggleUserPos() {}
    // A world map opens at the map of that number.
    virtual void OpenWorldMap(uint16_t /*mapNumber*/) {}
    // The help and the notice board open.
    virtual void OpenHelp() {}
    virtual void OpenBoard() {}
    // A line in the chat dialog in the colour.
    virtual void AddChatLine(const char16_t* /*text*/, const Color& /*colour*/) {}
    // The object information dialog shows a ground item: its icon, colour and name.
    virtual void ShowObjectInfo(uint16_t /*icon*/, const Color& /*colour*/, const char16_t* /*name*/) {}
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

protected:
    // Installs itself; the last one made answers.
    DialogLink() = default;
    void Install() { current_ = this; }

private:
    static inline DialogLink* current_ = nullptr;
};
