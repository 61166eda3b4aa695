// The personal shop over the test world's skin: setting up a shop from the inventory (drops,
// counts, the price field), confirming it, the server's goods and changes, buying with the
// question and its total, closing in each mode, the keys and the IME, and the dialog kept on the
// screen while dragged.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/items/DraggedItemCell.h"
#include "dialogs/trade/TradeDialog.h"
#include "dialogs/trade/TradeDialogs.h"
#include "net/packets/STradePacket.h"
#include "platform/Text.h"
#include "tests/dialogs/ItemsScreenFixture.h"
#include "ui/core/PaneRef.h"
#include "ui/dialogs/AlertPane.h"
#include "ui/text/TextEditControlPane.h"
#include "world/UserObject.h"

namespace shoptest {

constexpr int32_t kShopHolder = 9, kCountPromptKind = 22;
constexpr uint8_t kEnter = 13, kEsc = 27, kDown = 0x28;
using Bytes = std::vector<uint8_t>;
using Dialog = TradeDialog;

struct Ware {
    uint8_t cell;
    uint32_t price;
    uint16_t count;
};

class Shop : public ItemsScreen {
protected:
    Shop() {
        TradeLink::Install(&trade_);
        testsupport::MakeHolder(skins_, kShopHolder, testsupport::HolderPlace::kGame);
        dialog_ = new Dialog();
        skins_.ShowDialog(Dialog::kKind, false);
        user_ = PlaceUser(7, 1, Tile(20, 20));
        PutItem(2, 0x8004, u"Ring", InventoryEntry::kSingle, 1);
        PutItem(3, 0x8001, u"Potion", InventoryEntry::kStack, 10);
        PutItem(4, 0x8002, u"Arrow", InventoryEntry::kStack, 1);
        PutItem(5, 0x8003, u"Sack", InventoryEntry::kContainer, 4);
        PutItem(6, 0x8005, u"Gem", InventoryEntry::kSingle, 1);
        KeepSentBytes();
        UITrace::Take();
    }
    ~Shop() override {
        while (auto* alert = dynamic_cast<ModalDialogPane*>(panes_.TopModal())) alert->Pane::Close();
        bin_.Flush();
        TradeLink::Uninstall(&trade_);
    }

    void Open(uint8_t mode) {
        trade_.SetTradeMode(mode);
        skins_.ShowDialog(Dialog::kKind, true);
    }
    bool DropOn(uint8_t slot, uint8_t source, int32_t cell = 1) {
        const YPFObject image(2, 1, 1);
        const Rect rect{0, 0, 32, 32};
        PaneRef<DraggedItemCell> dragged = new DraggedItemCell(slot, 0, 0, &image, 0, &rect, 16, 16, source);
        Event over(EventKind::DragOver);
        over.pane = dragged.Get();
        over.x = 5;
        over.y = (cell - 1) * 33 + 5;
        const bool taken = List()->OnDragEvent(&over);
        Event drop(EventKind::DragDrop);
        drop.pane = dragged.Get();
        drop.x = over.x;
        drop.y = over.y;
        const bool dropped = taken && List()->OnDragEvent(&drop);
        dragged->EndDrag();
        return dropped;
    }
    void AnswerCount(const char16_t* typed) {
        DialogPane* prompt = skins_.GetDialog(kCountPromptKind);
        ASSERT_NE(prompt, nullptr);
        dynamic_cast<TextEditControlPane*>(prompt->GetControl(4))->SetText(typed);
        prompt->OnCommand(1, 0);
    }
    void Type(const std::u16string& text) {
        for (char16_t c : text) {
            Event event(EventKind::Character);
            event.key = static_cast<uint8_t>(c);
            event.text[0] = c;
            event.textLength = 1;
            panes_.Route(&event);
        }
    }
    std::u16string PriceText() { return dynamic_cast<TextEditControlPane*>(dialog_->GetControl(Dialog::kPrice))->GetText(); }
    ControlPane* List() { return dialog_->GetControl(Dialog::kList); }
    bool Goods(const std::vector<Ware>& wares, const std::u16string& name = u"Gem") {
        auto* packet = new STradePacket();
        packet->subType = STradePacket::kList;
        for (const Ware& w : wares) {
            STradePacket::Ware ware;
            ware.cell = w.cell;
            ware.icon = 0x8000;
            ware.name = name;
            ware.helpKey = u"none";
            ware.price = w.price;
            ware.count = w.count;
            packet->wares.push_back(ware);
        }
        return Deliver(packet);
    }
    bool Trade(uint8_t subType, uint8_t value, uint16_t count = 0, std::vector<uint8_t> cells = {}) {
        auto* packet = new STradePacket();
        packet->subType = subType;
        packet->value = value;
        packet->count = count;
        packet->cells = std::move(cells);
        return Deliver(packet);
    }
    bool DoubleClick(int32_t cell) {
        Event event(EventKind::LeftButtonDoubleClick);
        event.x = 5;
        event.y = (cell - 1) * 33 + 5;
        return List()->OnMouseEvent(&event);
    }
    // The question's text, answered with the button.
    std::string Answer(int32_t button) {
        auto* alert = dynamic_cast<AlertPane*>(panes_.TopModal());
        if (!alert) return "no question";
        std::string text;
        for (const std::string& line : UITrace::Take())
            if (line.rfind("alert T", 0) == 0) text = line.substr(7);
        alert->OnCommand(button, 0);
        bin_.Flush();
        return text;
    }
    bool DialogKey(uint8_t key) {
        Event event(EventKind::KeyDown);
        event.key = key;
        return dialog_->OnKeyEvent(&event);
    }
    bool Blocked() const { return user_->GetBlockFlags() & 1; }

    TradeDialogs trade_;
    Dialog* dialog_ = nullptr;
    UserObject* user_ = nullptr;
};

// Items go into the first free cell: a single item, a back pack or a stack of one at once, a
// larger stack after its count (at most the stack's); an item already there, a back pack's cell
// and a fifth item change nothing. The price field then takes the keys.
TEST_F(Shop, SettingUpTakesUpToFourInventoryItems) {
    Open(Dialog::kSettingUp);
    EXPECT_TRUE(Blocked());
    EXPECT_EQ(Traced("shop"), Lines{"shop 1"});
    EXPECT_TRUE(DropOn(2, DraggedItemCell::kFromInventory));
    EXPECT_EQ(dialog_->GetFocusedControl(), Dialog::kPrice);
    EXPECT_FALSE(DropOn(3, DraggedItemCell::kFromBackPack));
    EXPECT_TRUE(DropOn(3, DraggedItemCell::kFromInventory));
    AnswerCount(u"11");
    EXPECT_EQ(dialog_->GetGoods(2), nullptr) << "more than the stack holds";
    DropOn(3, DraggedItemCell::kFromInventory);
    AnswerCount(u"0");
    EXPECT_EQ(dialog_->GetGoods(2), nullptr);
    DropOn(3, DraggedItemCell::kFromInventory);
    AnswerCount(u"10");
    DropOn(2, DraggedItemCell::kFromInventory);
    DropOn(4, DraggedItemCell::kFromInventory);
    DropOn(5, DraggedItemCell::kFromInventory);
    EXPECT_FALSE(DropOn(6, DraggedItemCell::kFromInventory)) << "no free cell";
    struct Expected {
        uint8_t slot;
        uint16_t count;
        const char16_t* name;
    };
    const Expected expected[] = {{2, 1, u"Ring"}, {3, 10, u"Potion"}, {4, 1, u"Arrow"}, {5, 1, u"Sack"}};
    for (int32_t cell = 1; cell <= 4; ++cell) {
        SCOPED_TRACE(cell);
        const Dialog::Goods* goods = dialog_->GetGoods(cell);
        ASSERT_NE(goods, nullptr);
        EXPECT_EQ(goods->slot, expected[cell - 1].slot);
        EXPECT_EQ(goods->count, expected[cell - 1].count);
        EXPECT_EQ(goods->name, expected[cell - 1].name);
        EXPECT_EQ(goods->price, 0u);
    }
    EXPECT_EQ(dialog_->GetSelectedCell(), 4);
}

// The price keeps digits only and empties on a leading zero; its value is the selected cell's
// price. Confirm sends the cells in order and slides the inventory out; with no items it sends
// nothing and the shop stays in setting up.
TEST_F(Shop, ThePriceFieldAndConfirm) {
    Open(Dialog::kSettingUp);
    dialog_->OnCommand(Dialog::kConfirm, 0);
    EXPECT_TRUE(sent_.empty());
    EXPECT_EQ(dialog_->GetMode(), Dialog::kSettingUp);

    DropOn(2, DraggedItemCell::kFromInventory);
    Type(u"0");
    EXPECT_EQ(PriceText(), u"");
    Type(u"1a2-b3");
    EXPECT_EQ(PriceText(), u"123");
    EXPECT_EQ(dialog_->GetGoods(1)->price, 123u);
    DropOn(3, DraggedItemCell::kFromInventory);
    AnswerCount(u"300");
    DropOn(3, DraggedItemCell::kFromInventory);
    AnswerCount(u"7");
    Type(u"999999999");
    EXPECT_EQ(dialog_->GetGoods(2)->price, 999999999u);
    // Enter ends the editing; the keys no longer reach the field.
    Key(kEnter);
    EXPECT_EQ(dialog_->GetFocusedControl(), -1);
    Type(u"5");
    EXPECT_EQ(PriceText(), u"999999999");

    dialog_->OnCommand(Dialog::kConfirm, 0);
    EXPECT_EQ(sent_, (std::vector<Bytes>{{23, 0, 2, 2, 0, 0, 0, 123, 0, 1, 3, 0x3B, 0x9A, 0xC9, 0xFF, 0, 7}}));
}

// The goods name cells 1 to 4; others are ignored. Sold-out cells empty, counts change, and the
// closing message with goods left keeps an open shop; without goods, or with flag 0, it ends.
TEST_F(Shop, TheServerFillsAndEmptiesTheShop) {
    Open(Dialog::kSettingUp);
    Goods({{0, 5, 1}, {5, 5, 1}, {255, 5, 1}, {2, 40, 3}, {3, 50, 65535}});
    EXPECT_EQ(dialog_->GetGoods(1), nullptr);
    EXPECT_EQ(dialog_->GetGoods(4), nullptr);
    ASSERT_NE(dialog_->GetGoods(2), nullptr);
    EXPECT_EQ(dialog_->GetGoods(3)->count, 65535);
    EXPECT_FALSE(dialog_->GetControl(Dialog::kConfirm)->IsEnabled());
    trade_.SetTradeMode(Dialog::kOwnShop);

    EXPECT_TRUE(Trade(2, 2, 1));
    EXPECT_TRUE(Trade(2, 9, 1));
    EXPECT_EQ(dialog_->GetGoods(2)->count, 1);
    EXPECT_TRUE(Trade(1, 0, 0, {2, 0, 9}));
    EXPECT_EQ(dialog_->GetGoods(2), nullptr);
    EXPECT_TRUE(Trade(3, 1));
    EXPECT_EQ(dialog_->GetMode(), Dialog::kOwnShop) << "cell 3 is left";
    EXPECT_TRUE(Trade(1, 0, 0, {3}));
    EXPECT_TRUE(Trade(3, 1));
    EXPECT_EQ(dialog_->GetMode(), Dialog::kClosed);
    EXPECT_FALSE(skins_.IsDialogVisible(Dialog::kKind));
    EXPECT_FALSE(Blocked());

    Open(Dialog::kOwnShop);
    Goods({{1, 5, 1}});
    EXPECT_TRUE(Trade(3, 0));
    EXPECT_EQ(dialog_->GetMode(), Dialog::kClosed);
    EXPECT_FALSE(Blocked());
    EXPECT_EQ(Traced("shop"), (Lines{"shop 1", "shop cell 2 3", "shop cell 3 65535", "shop 2", "shop cell 2 1",
                                     "shop cell 2 empty", "shop cell 3 empty", "shop 0", "shop 2", "shop cell 1 1",
                                     "shop 0"}));
}

// A double-click buys: one piece at once, a stack after its count (0 or more than the cell's
// count sends nothing); the question shows price times count in full, and only its first button
// buys.
TEST_F(Shop, BuyingAsksWithTheTrueTotal) {
    Goods({{1, 999999999, 65535}, {2, 7, 1}}, u"Gem");
    EXPECT_EQ(dialog_->GetMode(), Dialog::kVisiting) << "the map opens the visit";
    EXPECT_TRUE(skins_.IsDialogVisible(Dialog::kKind));
    EXPECT_EQ(dialog_->GetSelectedCell(), 1);

    DoubleClick(2);
    EXPECT_EQ(Answer(2), platform::ToUtf8(strings_.Format(492, {u"Gem", u"1", u"7"})));
    EXPECT_TRUE(sent_.empty());
    DoubleClick(1);
    AnswerCount(u"0");
    DoubleClick(1);
    AnswerCount(u"65536");
    EXPECT_EQ(Answer(1), "no question");
    DoubleClick(1);
    AnswerCount(u"65535");
    const std::string question = Answer(1);
    EXPECT_NE(question.find("65534999934465"), std::string::npos) << question;
    EXPECT_EQ(sent_, (std::vector<Bytes>{{23, 130, 1, 1, 0xFF, 0xFF}}));
    // The cell changes only with the server's answer.
    EXPECT_EQ(dialog_->GetGoods(1)->count, 65535);
}

// Esc closes in modes 0 and 1 (hiding the inventory, freeing the player) and does nothing in 2
// and 3, where the close button asks the server and the dialog waits for its end.
TEST_F(Shop, EscAndCloseInEachMode) {
    Open(Dialog::kSettingUp);
    skins_.ShowDialog(Dialog::kInventoryKind, true);
    EXPECT_TRUE(Key(kEsc));
    EXPECT_EQ(dialog_->GetMode(), Dialog::kClosed);
    EXPECT_FALSE(skins_.IsDialogVisible(Dialog::kKind));
    EXPECT_FALSE(skins_.IsDialogVisible(Dialog::kInventoryKind));
    EXPECT_FALSE(Blocked());

    for (uint8_t mode : {Dialog::kOwnShop, Dialog::kVisiting}) {
        SCOPED_TRACE(mode);
        Open(mode);
        Goods({{1, 5, 2}});
        EXPECT_FALSE(DialogKey(kEsc));
        EXPECT_EQ(dialog_->GetMode(), mode);
        dialog_->OnCommand(Dialog::kClose, 0);
        EXPECT_TRUE(skins_.IsDialogVisible(Dialog::kKind));
        EXPECT_TRUE(Blocked());
        EXPECT_EQ(dialog_->GetGoods(1), nullptr);
        Trade(3, 0);
        EXPECT_FALSE(skins_.IsDialogVisible(Dialog::kKind));
    }
    EXPECT_EQ(sent_, (std::vector<Bytes>{{23, 1}, {23, 129}}));
}

// While the price is edited every IME event goes to it (a composition stands in the field);
// otherwise none is taken. The arrow keys move the selection without being taken.
TEST_F(Shop, TheImeAndTheArrowKeys) {
    Open(Dialog::kSettingUp);
    DropOn(2, DraggedItemCell::kFromInventory);
    for (uint8_t kind = EventKind::ImeStart; kind <= EventKind::ImeMode; ++kind) {
        Event event(kind);
        if (kind == EventKind::ImeComposition) event.SetText(u"7");
        EXPECT_TRUE(dialog_->OnImeEvent(&event)) << int(kind);
        // The composition stands in the field until its end takes it back.
        if (kind == EventKind::ImeComposition) {
            EXPECT_EQ(PriceText(), u"7");
        } else if (kind == EventKind::ImeEnd) {
            EXPECT_EQ(PriceText(), u"");
        }
    }
    Key(kEnter);
    Event start(EventKind::ImeStart);
    EXPECT_FALSE(dialog_->OnImeEvent(&start));
    trade_.SetTradeMode(Dialog::kVisiting);
    Goods({{1, 5, 1}, {2, 6, 1}});
    dialog_->SetFocusedControl(Dialog::kPrice);
    EXPECT_FALSE(dialog_->OnImeEvent(&start));
    dialog_->SetFocusedControl(-1);
    Mouse(EventKind::LeftButtonDown, On(List(), 5, 5));
    EXPECT_EQ(dialog_->GetSelectedCell(), 1);
    EXPECT_FALSE(DialogKey(kDown));
    EXPECT_EQ(dialog_->GetSelectedCell(), 2);
}

// Dragged by its own surface, the dialog stays on the 800 x 600 screen.
TEST_F(Shop, TheDialogStaysOnTheScreenWhileDragged) {
    Open(Dialog::kSettingUp);
    const Point grab = On(dialog_, 230, 3);
    Mouse(EventKind::LeftButtonDown, grab);
    Mouse(EventKind::MouseMove, Point{grab.y - 500, grab.x - 500});
    EXPECT_EQ(On(dialog_, 0, 0).x, 0);
    EXPECT_EQ(On(dialog_, 0, 0).y, 0);
    Mouse(EventKind::MouseMove, Point{grab.y + 900, grab.x + 900});
    const Rect& r = dialog_->GetRect();
    EXPECT_EQ(On(dialog_, r.Width(), r.Height()).x, 799);
    EXPECT_EQ(On(dialog_, r.Width(), r.Height()).y, 599);
    Mouse(EventKind::LeftButtonUp, Point{0, 0});
    EXPECT_EQ(dialog_->GetFocusPart(), -1);
}

TEST(ShopText, TheDescriptionDropsTwoCharactersAndBreaksAtColons) {
    EXPECT_EQ(Dialog::DisplayText(u"1:Sharp::edge:"), u"Sharp\redge\r");
    EXPECT_EQ(Dialog::DisplayText(u"ab:::c"), u"\rc");
    EXPECT_EQ(Dialog::DisplayText(u"ab"), u"");
    EXPECT_EQ(Dialog::DisplayText(u"x"), u"");
}

}  // namespace shoptest
