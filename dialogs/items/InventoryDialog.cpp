/*
 * Builds the inventory window from numbered skin controls and keeps it in step with the Status
 * record and the server's equipment messages. The constructor makes the controls, places the item
 * grid in its scrolling host, numbers the equipment slots and shows the current status. After
 * that, a status packet updates the record first and the numbers are drawn again from it, while an
 * equipment packet changes one slot. Selecting a grid row comes back as a notification and fills
 * the object information dialog. A skin may lack a control, so lookups are tested for null before
 * use.
 */
#include "dialogs/items/InventoryDialog.h"

#include <cwchar>

#include "app/Event.h"
#include "app/Message.h"
#include "dialogs/items/DragMoneyControl.h"
#include "dialogs/items/EquipControlPane.h"
#include "dialogs/items/ItemListPane.h"
#include "dialogs/screen/NumberControl.h"
#include "dialogs/screen/ObjectInfoDialog.h"
#include "dialogs/screen/StatusDialog.h"
#include "graphics/InventoryEntry.h"
#include "net/packets/SAddEquipmentPacket.h"
#include "net/packets/SRemoveEquipmentPacket.h"
#include "net/packets/SStatusPacket.h"
#include "ui/controls/ListPane.h"
#include "ui/controls/ScrollableControlPane.h"
#include "ui/core/ColorOfType.h"
#include "ui/dialogs/SkinMan.h"
#include "world/Inventory.h"
#include "world/Status.h"

DEFINE_CLASS_RECORD(InventoryDialog, ModelessDialogPane)

namespace {

// What each number control shows: a signed byte, a signed or unsigned value, an ability in its
// grade's digits, or the pair D/E.
enum class Shown { kSignedByte, kSigned, kUnsigned, kAbility, kPair };

// The value reader is null in the kAbility and kPair rows, which take their figures straight from
// the record, so it may be called only for the other three kinds.
struct NumberRow {
    Shown shown;
    uint32_t (*value)(const Status&);
    // Abilities: which one (0-based).
    int ability;
};

// Row i feeds control kFirstNumber + i: row 0 goes to control 18 and row 13 to control 31. The
// ability indexes run 0, 3, 1, 2, 4, so sorting them would put values in the wrong controls.
constexpr NumberRow kNumberRows[InventoryDialog::kNumbers] = {
    {Shown::kSignedByte, [](const Status& s) -> uint32_t { return s.byteG; }, 0},
    {Shown::kSignedByte, [](const Status& s) -> uint32_t { return s.byteH; }, 0},
    {Shown::kSignedByte, [](const Status& s) -> uint32_t { return s.byteI; }, 0},
    {Shown::kSignedByte, [](const Status& s) -> uint32_t { return s.byteJ; }, 0},
    {Shown::kSigned, [](const Status& s) -> uint32_t { return s.valueA; }, 0},
    {Shown::kSigned, [](const Status& s) -> uint32_t { return s.valueB; }, 0},
    {Shown::kAbility, nullptr, 0},
    {Shown::kAbility, nullptr, 3},
    {Shown::kAbility, nullptr, 1},
    {Shown::kAbility, nullptr, 2},
    {Shown::kAbility, nullptr, 4},
    {Shown::kUnsigned, [](const Status& s) -> uint32_t { return s.valueC; }, 0},
    {Shown::kPair, nullptr, 0},
    {Shown::kUnsigned, [](const Status& s) -> uint32_t { return s.valueN; }, 0},
};

// Equal to EquipControlPane::kUntinted, so a slot emptied with it counts as untinted.
constexpr Color kNoEquipTint{255, 0, 255, 255};

}  // namespace

InventoryDialog::InventoryDialog() {
    const SkinMan::CustomControlMaker numbers =
        NumberControl::SkinMaker(NumberControl::kLeft, NumberControl::kImageAlpha, 31, L"0");
    // Makes the money button and the fourteen numbers; a custom control with another index is left
    // as it came. It holds the number maker by reference, so it is usable only while the
    // constructor runs.
    const SkinMan::CustomControlMaker custom = [&numbers](SkinCustomControl* made) {
        if (made->index == kMoney)
            made->control = new DragMoneyControl(&made->rect);
        else if (made->index >= kFirstNumber && made->index < kFirstNumber + kNumbers)
            numbers(made);
    };
    if (SkinMan* skins = SkinMan::Instance()) skins->BuildDialog(kKind, this, &custom, nullptr);
    list_ = new ItemListPane(kCellWidth);
    // Each row's value is its inventory slot, counted from 1, which leaves 0 free to mean no slot
    // in ShowSelection.
    for (int32_t slot = 1; slot <= kCells; ++slot) list_->AddRow(static_cast<uint8_t>(slot));
    if (auto* host = dynamic_cast<ScrollableControlPane*>(GetControl(kList))) {
        host->SetPane(list_);
    } else {
        // A skin without the grid's place still owns the grid.
        delete list_;
        list_ = nullptr;
    }
    // Attached only once the grid has a host; otherwise list_ is null by now and every later use
    // has to allow for that.
    if (list_) list_->Attach(this, listpane::kSelected);
    // Besides emptying the slot, this tells each equipment control which slot number it stands
    // for.
    for (int32_t slot = 1; slot <= kEquipSlots; ++slot)
        if (EquipControlPane* equip = GetEquipControl(slot)) equip->SetEquip(static_cast<uint32_t>(slot), 0, kNoEquipTint);
    // Until the server tells of money there is none to drag.
    if (DragMoneyControl* money = GetMoneyControl()) money->Disable();
    // Has to follow the Disable above: if the record already holds a nonzero valueN, this enables
    // the money button again.
    ShowStatus();
}

InventoryDialog::~InventoryDialog() {
    if (list_) list_->Detach(this, listpane::kSelected);
}

EquipControlPane* InventoryDialog::GetEquipControl(int32_t slot) const {
    if (slot < 1 || slot > kEquipSlots) return nullptr;
    // Slot 1 is control 2 and slot 16 is control 17. The range check keeps a slot number from the
    // server from reaching the list or the number controls, and the cast gives null for a missing
    // control.
    return dynamic_cast<EquipControlPane*>(GetControl(slot + kFirstEquip - 1));
}

DragMoneyControl* InventoryDialog::GetMoneyControl() const { return dynamic_cast<DragMoneyControl*>(GetControl(kMoney)); }

void InventoryDialog::SetStateAnimation(uint8_t state) {
    // The helper gets the present animation and returns the one to keep, so its result must
    // replace the stored pointer.
    stateAnimation_ = StatusDialog::ReplaceStateAnimation(this, stateAnimation_, state, kStateAnimationRect);
}

void InventoryDialog::ShowStatus() {
    const Status* status = Status::Instance();
    if (!status) return;
    for (int32_t i = 0; i < kNumbers; ++i) {
        auto* number = dynamic_cast<NumberControl*>(GetControl(kFirstNumber + i));
        if (!number) continue;
        const NumberRow& row = kNumberRows[i];
        wchar_t text[NumberControl::kTextCapacity];
        uint8_t digitSet = 0;
        switch (row.shown) {
        case Shown::kSignedByte:
            // The reader widens the byte without its sign, so the cast back to int8_t restores it:
            // 0xFE arrives as 254 and shows as -2.
            std::swprintf(text, NumberControl::kTextCapacity, L"%i", static_cast<int>(static_cast<int8_t>(row.value(*status))));
            break;
        case Shown::kSigned:
            std::swprintf(text, NumberControl::kTextCapacity, L"%d", static_cast<int>(row.value(*status)));
            break;
        case Shown::kUnsigned:
            std::swprintf(text, NumberControl::kTextCapacity, L"%u", row.value(*status));
            break;
        case Shown::kAbility:
            std::swprintf(text, NumberControl::kTextCapacity, L"%u", static_cast<unsigned>(status->abilities[row.ability]));
            digitSet = status->abilityGrades[row.ability];
            break;
        case Shown::kPair:
            std::swprintf(text, NumberControl::kTextCapacity, L"%u/%u", static_cast<unsigned>(status->valueD),
                          static_cast<unsigned>(status->valueE));
            // The pair changes its digits only when D exceeds E: 12/10 uses set 1, while 10/10
            // stays with set 0.
            digitSet = status->valueD > status->valueE ? 1 : 0;
            break;
        }
        number->SetText(text, digitSet);
    }
    if (DragMoneyControl* money = GetMoneyControl()) {
        // The same valueN is shown by the last number row, so the button can be used exactly when
        // that number is not zero.
        if (status->valueN != 0)
            money->Enable();
        else
            money->Disable();
    }
}

void InventoryDialog::ShowSelection() {
    const int32_t selected = list_ ? list_->GetSelected() : -1;
    // No grid or no selection gives slot 0, which leads to the early return below; the information
    // dialog then keeps whatever it showed before.
    const auto slot = static_cast<uint8_t>(selected >= 0 ? list_->GetRow(selected) : 0);
    const Inventory* inventory = Inventory::Instance();
    const InventoryEntry* item = inventory && slot ? inventory->FindItem(slot) : nullptr;
    if (!item) return;
    const SkinMan* skins = SkinMan::Instance();
    auto* info = skins ? dynamic_cast<ObjectInfoDialog*>(skins->GetDialog(ObjectInfoDialog::kKind)) : nullptr;
    if (!info) return;
    char16_t name[InventoryEntry::kMaxText + 1] = {};
    item->GetDisplayName(name, false);
    uint8_t kind = 0, colourType = 0;
    uint16_t count = 0, icon = 0;
    uint32_t valueA = 0;
    Color tint;
    item->GetAttributes(&kind, &count, &icon, &colourType, &valueA, &tint);
    // A valueA of zero overrides the item's own colour type with type 7.
    const Color colour = GetColorOfType(3, valueA == 0 ? 7 : colourType);
    info->ShowItem(kind, count, icon, name, &colour, &tint, slot);
}

void InventoryDialog::OnNotify(SubjectObserver* subject, Message* message) {
    if (list_ && subject == list_ && message->code == listpane::kSelected) {
        ShowSelection();
        return;
    }
    DialogPane::OnNotify(subject, message);
}

bool InventoryDialog::OnPacketEvent(Event* event) {
    const SPacket* packet = event->packet.get();
    if (const auto* status = dynamic_cast<const SStatusPacket*>(packet)) {
        // The record must be updated before ShowStatus, which reads the record and not the packet.
        if (Status* record = Status::Instance()) record->Update(*status);
        ShowStatus();
    } else if (const auto* add = dynamic_cast<const SAddEquipmentPacket*>(packet)) {
        if (EquipControlPane* equip = GetEquipControl(add->slot)) {
            // The packet carries no alpha, so full opacity is added. A colour of 255, 0, 255
            // thereby equals the untinted marker.
            equip->SetEquip(add->slot, add->icon, Color{add->colour.red, add->colour.green, add->colour.blue, 255});
            UpdateControls();
        }
    } else if (const auto* removed = dynamic_cast<const SRemoveEquipmentPacket*>(packet)) {
        if (EquipControlPane* equip = GetEquipControl(removed->slot)) {
            equip->SetEquip(removed->slot, 0, kNoEquipTint);
            UpdateControls();
        }
    }
    // Handled packets also return false, so that they still travel on to the map screen.
    return false;
}
