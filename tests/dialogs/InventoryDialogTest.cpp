// The inventory window over the test world's skin: the status numbers in their digit sets, the
// money button's drag and the money input, the worn items' slots (the server's equipment
// messages, the estimate, take-off, the item-target press and the part update's pace), and the
// state animation.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/BlackHole.h"
#include "dialogs/items/DragMoneyControl.h"
#include "dialogs/items/EquipControlPane.h"
#include "dialogs/items/InventoryDialog.h"
#include "dialogs/items/ItemEstimateDialog.h"
#include "dialogs/items/MoneyInputDialog.h"
#include "dialogs/screen/NumberControl.h"
#include "dialogs/screen/ObjectInfoDialog.h"
#include "graphics/ItemImageLib.h"
#include "net/packets/SAddEquipmentPacket.h"
#include "net/packets/SRemoveEquipmentPacket.h"
#include "net/packets/SStatusPacket.h"
#include "tests/dialogs/ItemsScreenFixture.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/core/DraggedPane.h"
#include "ui/core/PaneRef.h"
#include "ui/text/TextEditControlPane.h"

namespace {

constexpr Color kMagenta{255, 0, 255, 255};

class InventoryWindow : public ItemsScreen {
protected:
    InventoryWindow() {
        inventory_ = new InventoryDialog();
        skins_.ShowDialog(InventoryDialog::kKind, true);
        UITrace::Take();
    }

    std::wstring Number(int32_t index, uint8_t* set) {
        auto* number = dynamic_cast<NumberControl*>(inventory_->GetControl(index));
        if (!number) return L"(none)";
        *set = number->GetDigitSet();
        return number->GetText();
    }
    // A worn item of the slot, told the window and the map.
    void Wear(uint8_t slot, uint16_t icon, Color tint) {
        auto* add = new SAddEquipmentPacket();
        add->slot = slot;
        add->icon = icon;
        add->colour = {tint.r, tint.g, tint.b};
        Deliver(add);
        // The record with a description, which the test world's metadata would give.
        equipment_.Set(slot, icon, u"Shield", u"1:Def:5", 9, 2, tint);
    }

    PaneRef<InventoryDialog> inventory_;
};

// Each number shows its field of the record in its digit set: signed bytes, the grades of the
// abilities (3 shows plain), and the pair D/E in set 1 only while D is above E.
TEST_F(InventoryWindow, TheNumbersShowTheStatusInTheirDigits) {
    auto* status = new SStatusPacket();
    status->flags = SStatusPacket::kMaxima | SStatusPacket::kExperience;
    status->abilities[0] = 11, status->abilities[1] = 12, status->abilities[2] = 13, status->abilities[3] = 14,
    status->abilities[4] = 15;
    // Grades 2 bits each from the fourth: ability 1 grade 1, 2 grade 2, 3 grade 3.
    status->grades = 1 << 6 | 2 << 8 | 3 << 10;
    status->bytes2[1] = 0xFF;  // G, read signed
    status->words1[1] = 7;     // A
    status->experienceNext = 250;
    Deliver(status);
    const Status& record = *Status::Instance();
    ASSERT_EQ(record.valueN, 250u);
    struct Row {
        int32_t index;
        std::wstring text;
        uint8_t set;
    };
    const std::vector<Row> rows = {
        {24, L"11", 1}, {26, L"12", 2}, {27, L"13", 0}, {25, L"14", 0}, {28, L"15", 0},
        {18, L"-1", 0}, {22, L"7", 0},  {31, L"250", 0},
        {30, std::to_wstring(record.valueD) + L"/" + std::to_wstring(record.valueE), 0},
    };
    for (const Row& row : rows) {
        uint8_t set = 9;
        EXPECT_EQ(Number(row.index, &set), row.text) << row.index;
        EXPECT_EQ(set, row.set) << row.index;
    }
    // D above E: the second set.
    Status::Instance()->valueD = 9;
    Status::Instance()->valueE = 4;
    auto* again = new SStatusPacket();
    Deliver(again);
    uint8_t set = 0;
    EXPECT_EQ(Number(30, &set), L"9/4");
    EXPECT_EQ(set, 1);
}

// No money: the button is disabled and takes no press; the first status with money enables it.
// Pulled less than 20 px it only clicks; further it becomes dragged money, which ends the press
// when it goes.
TEST_F(InventoryWindow, MoneyIsDraggedOnlyWhenThereIsSome) {
    DragMoneyControl* money = inventory_->GetMoneyControl();
    ASSERT_NE(money, nullptr);
    Rect r = money->GetRect();
    EXPECT_EQ(r.Width(), 48);
    EXPECT_FALSE(money->IsEnabled());
    const Point press = On(money, 10, 10);
    Mouse(EventKind::LeftButtonDown, press);
    EXPECT_EQ(money->GetPressed(), -1);
    Mouse(EventKind::LeftButtonUp, press);

    auto* status = new SStatusPacket();
    status->flags = SStatusPacket::kExperience;
    status->experienceNext = 40;
    Deliver(status);
    EXPECT_TRUE(money->IsEnabled());

    int clicks = 0;
    struct Clicks : SubjectObserver {
        int* count;
        void OnNotify(SubjectObserver*, Message* m) override { *count += m->code == 'DGcl'; }
    } clicked;
    clicked.count = &clicks;
    money->Attach(&clicked, 'DGcl');
    EXPECT_TRUE(Mouse(EventKind::LeftButtonDown, press));
    EXPECT_EQ(money->GetPressed(), 0);
    Mouse(EventKind::MouseMove, Point{press.y + 20, press.x - 20});
    EXPECT_EQ(money->GetDragged(), nullptr);
    Mouse(EventKind::MouseMove, press);
    Mouse(EventKind::LeftButtonUp, press);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(money->GetDragged(), nullptr);

    Mouse(EventKind::LeftButtonDown, press);
    Mouse(EventKind::MouseMove, Point{press.y, press.x + 21});
    DraggedPane* dragged = money->GetDragged();
    ASSERT_NE(dragged, nullptr);
    EXPECT_TRUE(dragged->IsKindOf(&MoneyDraggedPane::classRecord));
    Rect at;
    dragged->GetParentRect(&at);
    EXPECT_EQ(at.Width(), r.Width());
    EXPECT_EQ((at.left + at.right) / 2, press.x + 21);
    EXPECT_EQ(static_cast<YPFFrameDraggedPane*>(dragged)->GetImage().object, 175);
    dragged->EndDrag();
    bin_.Flush();
    EXPECT_EQ(money->GetDragged(), nullptr);
    EXPECT_EQ(money->GetPressed(), -1);
    money->Detach(&clicked, 'DGcl');
}

// OK sends the amount read as "%u" (wrapping past 2^32, 0 for no number) to the ground or to the
// object; Cancel sends nothing; both close the dialog and its holder.
TEST_F(InventoryWindow, TheMoneyInputSendsTheAmount) {
    struct Case {
        uint32_t target;
        const char16_t* typed;
        int32_t command;
        Lines sent;
    } cases[] = {
        {0, u"300", MoneyInputDialog::kOk, {"CDropGoldPacket 300"}},
        {77, u" 25", MoneyInputDialog::kOk, {"CGiveGoldPacket 77 25"}},
        {0, u"gold", MoneyInputDialog::kOk, {"CDropGoldPacket 0"}},
        {0, u"4294967297", MoneyInputDialog::kOk, {"CDropGoldPacket 1"}},
        {77, u"12", MoneyInputDialog::kCancel, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed)));
        PaneRef<MoneyInputDialog> input = new MoneyInputDialog(c.target);
        ASSERT_NE(skins_.GetHolder(MoneyInputDialog::kHolder), nullptr);
        auto* prompt = dynamic_cast<StaticTextControlPane*>(input->GetControl(MoneyInputDialog::kPrompt));
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(std::u16string(prompt->GetText()), strings_.GetString(MoneyInputDialog::kPromptString));
        EXPECT_EQ(input->GetFocusControl(), MoneyInputDialog::kAmount);
        auto* picture = dynamic_cast<ImageControlPane*>(input->GetControl(5));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetMode(), ImageControlPane::kAnimation);
        dynamic_cast<TextEditControlPane*>(input->GetControl(MoneyInputDialog::kAmount))->SetText(c.typed);
        input->OnCommand(c.command, 0);
        EXPECT_EQ(TakeSent(), c.sent);
        EXPECT_EQ(skins_.GetHolder(MoneyInputDialog::kHolder), nullptr);
        bin_.Flush();
        EXPECT_FALSE(input);
    }
}

// The server's equipment messages reach slots 1 to 16 (controls 2 to 17); others are ignored.
// An untinted look plays, a tinted one is baked.
TEST_F(InventoryWindow, EquipmentMessagesFillTheirSlots) {
    for (int32_t slot = 0; slot <= 17; ++slot) {
        SCOPED_TRACE(slot);
        auto* add = new SAddEquipmentPacket();
        add->slot = static_cast<uint8_t>(slot);
        add->icon = 0x8002;
        add->colour = {255, 0, 255};
        Deliver(add);
        EquipControlPane* equip = inventory_->GetEquipControl(slot);
        if (slot < 1 || slot > 16) {
            EXPECT_EQ(equip, nullptr);
            continue;
        }
        ASSERT_EQ(equip, inventory_->GetControl(slot + 1));
        EXPECT_EQ(equip->GetIcon(), 0x8002);
        EXPECT_EQ(equip->GetMode(), ImageControlPane::kAnimation);
        auto* removed = new SRemoveEquipmentPacket();
        removed->slot = static_cast<uint8_t>(slot);
        Deliver(removed);
        EXPECT_EQ(equip->GetIcon(), 0);
        EXPECT_EQ(equip->GetMode(), ImageControlPane::kEmpty);
    }
    Wear(3, 0x8002, Color{10, 20, 30, 255});
    EXPECT_EQ(inventory_->GetEquipControl(3)->GetMode(), ImageControlPane::kImageObject);
    EXPECT_EQ(inventory_->GetEquipControl(3)->GetTint(), (Color{10, 20, 30, 255}));
}

// A tinted worn item's picture is baked into a cache that lets go of its oldest bakes: the slot
// looks it up again to draw it, and never draws a bake let go.
TEST_F(InventoryWindow, AWornTintedPictureOutlivesItsBakeInTheCache) {
    const Color tint{10, 20, 30, 255};
    Wear(3, 0x8002, tint);
    EquipControlPane* worn = inventory_->GetEquipControl(3);
    ItemImageLib& items = *ItemImageLib::Instance();
    const uint64_t firstBake = items.GetEquipImage(0x8002, tint)->GetContentId();
    EXPECT_EQ(worn->GetPicture()->GetContentId(), firstBake);
    for (uint8_t red = 0; red < 70; ++red) items.GetEquipImage(0x8002, Color{red, 1, 2, 255});
    if (BlackHole* bin = BlackHole::Instance()) bin->Flush();
    const Image* shown = worn->GetPicture();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown->GetContentId(), firstBake) << "baked again";
    EXPECT_EQ(shown, items.GetEquipImage(0x8002, tint));
}

// A double-click takes the worn item off, an empty slot sends nothing; dragged onto the map it
// is taken off too, while an empty slot drags nothing.
TEST_F(InventoryWindow, AWornItemComesOffByDoubleClickOrDrag) {
    PlaceUser(7, 1, Tile(20, 16));
    TakeSent();
    Wear(4, 0x8002, kMagenta);
    EquipControlPane* worn = inventory_->GetEquipControl(4);
    EquipControlPane* empty = inventory_->GetEquipControl(5);
    Mouse(EventKind::LeftButtonDoubleClick, On(empty, 5, 5));
    Mouse(EventKind::LeftButtonUp, On(empty, 5, 5));
    EXPECT_EQ(TakeSent(), Lines{});
    Mouse(EventKind::LeftButtonDoubleClick, On(worn, 5, 5));
    Mouse(EventKind::LeftButtonUp, On(worn, 5, 5));
    EXPECT_EQ(TakeSent(), Lines{"CTakeOffPacket 4 0 0"});

    Mouse(EventKind::LeftButtonDown, On(empty, 5, 5));
    Mouse(EventKind::MouseMove, On(empty, 25, 25));
    EXPECT_EQ(empty->GetDragged(), nullptr);
    Mouse(EventKind::LeftButtonUp, On(empty, 25, 25));

    Mouse(EventKind::LeftButtonDown, On(worn, 5, 5));
    Mouse(EventKind::MouseMove, On(worn, 9, 9));
    EXPECT_EQ(worn->GetDragged(), nullptr);
    Mouse(EventKind::MouseMove, On(worn, 11, 5));
    auto* dragged = dynamic_cast<EquipDraggedPane*>(worn->GetDragged());
    ASSERT_NE(dragged, nullptr);
    EXPECT_EQ(dragged->GetSlot(), 4u);
    EXPECT_EQ(dragged->GetImage().entry, 3u);
    EXPECT_EQ(dragged->GetImage().object, 2);
    dragged->DropToGround();
    dragged->EndDrag();
    bin_.Flush();
    EXPECT_EQ(TakeSent(), Lines{"CTakeOffPacket 4 0 0"});
    EXPECT_EQ(worn->GetDragged(), nullptr);
    EXPECT_EQ(worn->GetIcon(), 0x8002);
}

// While the map waits for an item target, a press on slot 4 names it (kind 8: 3 and 4) for the
// item or the action, and the waiting ends. With the object information shown a press asks for
// the worn part's update at most once in 5000 ms.
TEST_F(InventoryWindow, APressAimsAnItemOrAsksForTheUpdate) {
    PlaceUser(7, 1, Tile(20, 16));
    TakeSent();
    Wear(4, 0x8002, kMagenta);
    EquipControlPane* worn = inventory_->GetEquipControl(4);
    auto press = [&] {
        Mouse(EventKind::LeftButtonDown, On(worn, 5, 5));
        Mouse(EventKind::LeftButtonUp, On(worn, 5, 5));
    };
    map_->BeginItemTargeting(9, 8);
    press();
    EXPECT_EQ(TakeSent(), Lines{"CUsePacket 9 8 3 4"});
    EXPECT_NE(map_->GetTargetingMode(), 3);
    map_->BeginActionTargeting(2, 8);
    ASSERT_EQ(map_->GetTargetingMode(), 3);
    press();
    EXPECT_EQ(TakeSent(), Lines{"CUseActionPacket 0 2 3 4"});

    PaneRef<ObjectInfoDialog> info = new ObjectInfoDialog();
    info->Show(true);
    press();
    EXPECT_EQ(TakeSent(), Lines{"CUpdatePartPacket 4"});
    EXPECT_EQ(info->GetItemSlot(), ObjectInfoDialog::kNoSlot);
    Advance(4990);
    press();
    EXPECT_EQ(TakeSent(), Lines{});
    Advance(20);
    press();
    EXPECT_EQ(TakeSent(), Lines{"CUpdatePartPacket 4"});
    // An empty slot asks nothing.
    press();
    Advance(5010);
    Mouse(EventKind::LeftButtonDown, On(inventory_->GetEquipControl(6), 5, 5));
    EXPECT_EQ(TakeSent(), Lines{});
}

// A right press shows the worn item's estimate where the mouse is; an empty slot shows none and
// the release takes it away.
TEST_F(InventoryWindow, ARightPressShowsTheWornItemsEstimate) {
    Wear(4, 0x8002, kMagenta);
    Mouse(EventKind::RightButtonDown, On(inventory_->GetEquipControl(4), 6, 7));
    EXPECT_NE(ItemEstimateDialog::Instance(), nullptr);
    Mouse(EventKind::RightButtonUp, On(inventory_->GetEquipControl(4), 6, 7));
    EXPECT_EQ(ItemEstimateDialog::Instance(), nullptr);
    Mouse(EventKind::RightButtonDown, On(inventory_->GetEquipControl(5), 6, 7));
    EXPECT_EQ(ItemEstimateDialog::Instance(), nullptr);
}

// The state animation: one control for the latest state, none for 0; the screen link reaches it.
TEST_F(InventoryWindow, TheStateAnimationKeepsOnlyTheLatest) {
    const int32_t controls = inventory_->GetControlCount();
    ScreenLink::Get().SetStateAnimation(3);
    ScreenLink::Get().SetStateAnimation(4);
    ImageControlPane* playing = inventory_->GetStateAnimation();
    ASSERT_NE(playing, nullptr);
    EXPECT_EQ(inventory_->GetControlCount(), controls + 1);
    EXPECT_EQ(inventory_->FindControl(playing), controls);
    Rect r;
    playing->GetParentRect(&r);
    EXPECT_EQ(r, (Rect{10, 30, 80, 100}));
    inventory_->SetStateAnimation(0);
    EXPECT_EQ(inventory_->GetStateAnimation(), nullptr);
    EXPECT_EQ(inventory_->GetControlCount(), controls);
}

}  // namespace
