// The player's inventory window: the grid of the 90 inventory slots, the sixteen equipment slots,
// fourteen numbers of the status record and the money button. Built from the skin when the world
// is entered and shown and hidden by the right icon strip; the server's status and equipment
// messages reach it before the map screen and go on to it.
#pragma once

#include <cstdint>

#include "app/Singleton.h"
#include "ui/dialogs/DialogPane.h"

class DragMoneyControl;
class EquipControlPane;
class ImageControlPane;
class ItemListPane;

class InventoryDialog : public ModelessDialogPane, public Singleton<InventoryDialog> {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kKind = 4;
    // Controls of the skin dialog.
    static constexpr int32_t kList = 1;
    static constexpr int32_t kFirstEquip = 2;  // 2 to 17: equipment slots 1 to 16
    static constexpr int32_t kEquipSlots = 16;
    static constexpr int32_t kFirstNumber = 18;  // 18 to 31
    static constexpr int32_t kNumbers = 14;
    static constexpr int32_t kMoney = 32;
    static constexpr int32_t kCellWidth = 33;
    static constexpr int32_t kCells = 90;
    static constexpr Rect kStateAnimationRect{10, 30, 80, 100};

    InventoryDialog();
    ~InventoryDialog() override;

    // State 0: no animation.
    void SetStateAnimation(uint8_t state);
    ImageControlPane* GetStateAnimation() const { return stateAnimation_; }
    ItemListPane* GetList() const { return list_; }
    // Slot 1 to 16, else null.
    EquipControlPane* GetEquipControl(int32_t slot) const;
    DragMoneyControl* GetMoneyControl() const;

    void OnNotify(SubjectObserver* subject, Message* message) override;
    bool OnPacketEvent(Event* event) override;

private:
    void ShowStatus();
    void ShowSelection();

    ItemListPane* list_ = nullptr;
    ImageControlPane* stateAnimation_ = nullptr;
};
