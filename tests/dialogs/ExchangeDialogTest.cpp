// The exchange over the test world's skin, the chat window and the inventory: the room it makes
// and gives back, drops and counts going to the server, the tables filled by the server, the
// money field, confirm and cancel, the two keyboard owners with the chat line's modes, and the
// mouse handed to the chat and the inventory beside the modal table.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/DialogShell.h"
#include "dialogs/chat/ChatInputDialog.h"
#include "dialogs/items/DraggedItemCell.h"
#include "dialogs/items/InventoryDialog.h"
#include "dialogs/items/ItemListPane.h"
#include "dialogs/trade/ExchangeDialog.h"
#include "net/packets/SExchangePacket.h"
#include "tests/dialogs/ItemsScreenFixture.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/core/PaneRef.h"
#include "ui/dialogs/AlertPane.h"
#include "ui/text/TextEditControlPane.h"

namespace exchangedialogtest {

namespace {

using Bytes = std::vector<uint8_t>;
using Dialog = ExchangeDialog;
constexpr uint32_t kPartner = 77;
constexpr uint8_t kEnter = 13;
constexpr int32_t kStatus = 3, kInventory = 4, kSkills = 5, kInformation = 20;
constexpr int32_t kCountPromptKind = 22, kCountPromptHolder = 12;
// Long enough for the chat window's history to slide open or shut.
constexpr uint32_t kSlideMs = 1000;

class Exchange : public ItemsScreen {
protected:
    Exchange() {
        for (int32_t kind : {ChatInputDialog::kKind, Dialog::kKind, kInformation})
            testsupport::MakeHolder(skins_, skins_.GetDialogEntry(kind).holder, testsupport::HolderPlace::kGame);
        PlaceUser(7, 1, Tile(20, 20));
        chat_ = new ChatInputDialog();
        inventory_ = new InventoryDialog();
        for (int32_t kind : {kStatus, kSkills, kInformation}) new DialogShell(kind);
        for (int32_t kind : {kStatus, kInventory, kSkills, kInformation}) skins_.ShowDialog(kind, false);
        dialog_ = new Dialog();
        skins_.ShowDialog(Dialog::kKind, false);
        KeepSentBytes();
        UITrace::Take();
    }
    ~Exchange() override {
        while (auto* alert = dynamic_cast<AlertPane*>(panes_.TopModal())) alert->Close();
        bin_.Flush();
    }

    bool Server(uint8_t subType, uint8_t side = 0, const std::u16string& text = u"", uint32_t amount = 0) {
        auto* packet = new SExchangePacket();
        packet->subType = subType;
        packet->id = kPartner;
        packet->side = side;
        packet->text = text;
        packet->amount = amount;
        return Deliver(packet);
    }
    void Open() { ASSERT_TRUE(Server(0, 0, u"Tamsin")); }
    // The server's sub-type 2: an item on a side's table.
    bool Item(uint8_t side, uint16_t count = 1) {
        auto* packet = new SExchangePacket();
        packet->subType = SExchangePacket::kItem;
        packet->side = side;
        packet->icon = 0x8001;
        packet->count = count;
        packet->text = u"Potion";
        packet->known = 1;
        return Deliver(packet);
    }
    // Drops an inventory slot on a list; whether the list took it.
    bool DropOn(int32_t list, uint8_t slot, uint8_t source = DraggedItemCell::kFromInventory) {
        const YPFObject image(2, 1, 1);
        const Rect rect{0, 0, 32, 32};
        PaneRef<DraggedItemCell> cell = new DraggedItemCell(slot, 0, 0, &image, 0, &rect, 16, 16, source);
        bool taken = false;
        for (uint8_t kind : {EventKind::DragOver, EventKind::DragDrop}) {
            Event event(kind);
            event.pane = cell.Get();
            event.x = 5;
            event.y = 5;
            taken = dialog_->GetControl(list)->OnDragEvent(&event);
            if (!taken) break;
        }
        cell->EndDrag();
        return taken;
    }
    void Type(const std::u16string& text) {
        for (char16_t c : text) {
            Event event(EventKind::Character);
            const char16_t one[2] = {c, 0};
            event.SetText(one);
            panes_.Route(&event);
        }
    }
    std::u16string Text(int32_t index) const {
        return dynamic_cast<TextEditControlPane*>(dialog_->GetControl(index))->GetText();
    }
    bool Visible(int32_t kind) const { return skins_.IsDialogVisible(kind); }
    uint16_t Frame(int32_t index) const {
        return dynamic_cast<ImageControlPane*>(dialog_->GetControl(index))->GetFrame();
    }
    static Bytes Packet(uint8_t subType, const Bytes& rest = {}) {
        Bytes b{74, subType, 0, 0, 0, kPartner};
        b.insert(b.end(), rest.begin(), rest.end());
        return b;
    }
    void CloseAlert() {
        if (auto* alert = dynamic_cast<AlertPane*>(panes_.TopModal())) alert->Close();
    }

    PaneRef<ChatInputDialog> chat_;
    PaneRef<InventoryDialog> inventory_;
    PaneRef<Dialog> dialog_;
};

// The exchange shows the chat's history and the inventory, takes the other side sheets and the
// information away, and its end gives back exactly what was there.
TEST_F(Exchange, OpeningMakesRoomAndTheEndGivesItBack) {
    struct Row {
        bool expanded;
        int32_t side;  // the side sheet shown, 0 none
        bool information;
    };
    const Row rows[] = {{false, 0, false}, {true, kInventory, false}, {false, kSkills, true}, {true, kStatus, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.expanded) + " " + std::to_string(row.side));
        chat_->Show(row.expanded);
        Advance(kSlideMs);
        if (row.side) skins_.ShowDialog(row.side, true);
        skins_.ShowDialog(kInformation, row.information);
        Open();
        Advance(kSlideMs);
        EXPECT_TRUE(Visible(Dialog::kKind));
        EXPECT_TRUE(dialog_->IsOpen());
        EXPECT_TRUE(chat_->HasOwnLog());
        EXPECT_TRUE(Visible(kInventory));
        EXPECT_FALSE(Visible(kStatus) || Visible(kSkills) || Visible(kInformation));
        EXPECT_EQ(Text(Dialog::kPartnerName), u"Tamsin");
        EXPECT_EQ(Text(Dialog::kPlayerName), std::u16string(UserObject::Instance()->Name()));
        EXPECT_FALSE(dialog_->ChatLineHasKeys());

        EXPECT_TRUE(Server(4, 0, u"Cancelled."));
        Advance(kSlideMs);
        EXPECT_FALSE(dialog_->IsOpen());
        EXPECT_FALSE(Visible(Dialog::kKind));
        EXPECT_EQ(chat_->HasOwnLog(), row.expanded);
        for (int32_t kind : {kStatus, kInventory, kSkills}) EXPECT_EQ(Visible(kind), kind == row.side) << kind;
        EXPECT_EQ(Visible(kInformation), row.information);
        ASSERT_NE(dynamic_cast<AlertPane*>(panes_.TopModal()), nullptr);
        CloseAlert();
        if (row.side) skins_.ShowDialog(row.side, false);
    }
    EXPECT_TRUE(sent_.empty());
}

// Without an open exchange the server's other messages change nothing and send nothing; a
// second opening before the end keeps the first one's record of the player's dialogs.
TEST_F(Exchange, OnlyAnOpeningIsHeardWhileNothingIsOpen) {
    chat_->Show(false);
    skins_.ShowDialog(kSkills, true);
    Advance(kSlideMs);
    const auto unchanged = [&] {
        EXPECT_FALSE(chat_->HasOwnLog());
        EXPECT_TRUE(Visible(kSkills));
        EXPECT_FALSE(Visible(kInventory) || Visible(Dialog::kKind));
        EXPECT_EQ(dynamic_cast<AlertPane*>(panes_.TopModal()), nullptr);
    };
    for (uint8_t subType : {1, 3, 4, 5}) Server(subType, 1, u"Stray.", 10);
    Item(0);
    Advance(kSlideMs);
    unchanged();
    EXPECT_EQ(skins_.GetDialog(kCountPromptKind), nullptr);
    EXPECT_EQ(dialog_->ItemCount(0), 0);
    EXPECT_TRUE(sent_.empty());

    Open();
    Advance(kSlideMs);
    Open();
    Server(4, 0, u"Cancelled.");
    CloseAlert();
    Advance(kSlideMs);
    unchanged();
}

// Only the player's enabled list takes inventory items, up to nine; a drop asks the server,
// whose answers fill the tables (a count prompt first for a stack: 300 travels as 44).
TEST_F(Exchange, OffersGoThroughTheServer) {
    PutItem(3, 0x8001, u"Potion", InventoryEntry::kStack, 10);
    Open();
    EXPECT_TRUE(DropOn(Dialog::kPlayerList, 3));
    EXPECT_FALSE(DropOn(Dialog::kPartnerList, 3));
    EXPECT_FALSE(DropOn(Dialog::kPlayerList, 3, DraggedItemCell::kFromBackPack));
    EXPECT_EQ(sent_, std::vector<Bytes>{Packet(1, Bytes{3})});
    sent_.clear();

    ASSERT_TRUE(Server(1, 3));
    DialogPane* prompt = skins_.GetDialog(kCountPromptKind);
    ASSERT_NE(prompt, nullptr);
    const LanguageMan* language = LanguageMan::Instance();
    EXPECT_EQ(dynamic_cast<TextEditControlPane*>(prompt->GetControl(3))->GetText(),
              std::u16string(language->GetString(Dialog::kCountString)));
    dynamic_cast<TextEditControlPane*>(prompt->GetControl(4))->SetText(u"300");
    prompt->OnCommand(1, 0);
    EXPECT_EQ(skins_.GetHolder(kCountPromptHolder), nullptr);
    EXPECT_EQ(sent_, std::vector<Bytes>{Packet(2, Bytes{3, 44})});
    sent_.clear();

    // Each side's list takes its own side's items; another side is nobody's.
    EXPECT_TRUE(Item(0));
    EXPECT_TRUE(Item(1, 5));
    EXPECT_TRUE(Item(1));
    Item(7);
    EXPECT_EQ(dialog_->ItemCount(0), 1);
    EXPECT_EQ(dialog_->ItemCount(1), 2);
    for (int i = 1; i < Dialog::kCells; ++i) Item(0);
    EXPECT_EQ(dialog_->ItemCount(0), Dialog::kCells);
    Item(0);
    EXPECT_EQ(dialog_->ItemCount(0), Dialog::kCells);
    EXPECT_FALSE(DropOn(Dialog::kPlayerList, 3));
    EXPECT_TRUE(sent_.empty());

    // A new exchange starts with empty tables; a confirmation locks the player's list.
    Server(4);
    CloseAlert();
    Open();
    EXPECT_EQ(dialog_->ItemCount(0), 0);
    Server(5, 1);
    EXPECT_FALSE(DropOn(Dialog::kPlayerList, 3));
    EXPECT_TRUE(sent_.empty());
}

// The money field keeps digits only; confirm sends the money, then the confirmation; both
// sides' confirmations close the exchange; a cancel waits for the server.
TEST_F(Exchange, MoneyConfirmAndCancel) {
    Open();
    Type(u"1a2 3x");
    EXPECT_EQ(Text(Dialog::kPlayerMoney), u"123");
    dialog_->OnCommand(Dialog::kConfirm, 0);
    EXPECT_EQ(sent_, (std::vector<Bytes>{Packet(3, Bytes{0, 0, 0, 123}), Packet(5)}));
    EXPECT_FALSE(dialog_->GetControl(Dialog::kPlayerMoney)->IsEnabled());
    sent_.clear();

    // The server's money shows in the side's field; the player's confirmation locks confirm.
    Server(3, 1, u"", 4500);
    EXPECT_EQ(Text(Dialog::kPartnerMoney), u"4500");
    Server(5, 0);
    EXPECT_TRUE(dialog_->PlayerConfirmed());
    EXPECT_FALSE(dialog_->GetControl(Dialog::kConfirm)->IsEnabled());
    EXPECT_TRUE(dialog_->IsOpen());
    EXPECT_FALSE(dialog_->GetControl(Dialog::kPartnerConfirmed)->IsShown());
    Server(5, 1, u"Done.");
    EXPECT_FALSE(dialog_->IsOpen());
    ASSERT_NE(dynamic_cast<AlertPane*>(panes_.TopModal()), nullptr);
    CloseAlert();

    // An empty field offers nothing; more digits than an amount holds offer the most there is.
    struct Row {
        std::u16string typed;
        Bytes amount;
    };
    for (const Row& row : {Row{u"", {0, 0, 0, 0}}, Row{u"99999999999", {255, 255, 255, 255}}}) {
        Open();
        Type(row.typed);
        dialog_->OnCommand(Dialog::kConfirm, 0);
        EXPECT_EQ(sent_.front(), Packet(3, row.amount));
        sent_.clear();
        Server(4);
        CloseAlert();
    }

    // The partner's confirmation first: its mark shows and the waiting stops.
    Open();
    Server(5, 1);
    EXPECT_TRUE(dialog_->PartnerConfirmed());
    EXPECT_TRUE(dialog_->GetControl(Dialog::kPartnerConfirmed)->IsShown());
    EXPECT_FALSE(dialog_->GetControl(Dialog::kWaiting)->IsShown());
    EXPECT_EQ(Frame(Dialog::kPartnerState), 0);
    EXPECT_FALSE(dialog_->GetControl(Dialog::kPlayerMoney)->IsEnabled());
    dialog_->OnCommand(Dialog::kCancel, 0);
    EXPECT_EQ(sent_, std::vector<Bytes>{Packet(4)});
    EXPECT_TRUE(dialog_->IsOpen());
    Server(4, 0, u"Cancelled.");
    EXPECT_FALSE(dialog_->IsOpen());
}

// The waiting animation runs 0, 1, 0 every 100 ms while the partner has not confirmed.
TEST_F(Exchange, TheWaitingAnimationRunsUntilThePartnerConfirms) {
    Open();
    std::vector<uint16_t> frames;
    for (int i = 0; i < 6; ++i) {
        Advance(Dialog::kWaitMs);
        frames.push_back(Frame(Dialog::kWaiting));
    }
    EXPECT_EQ(frames, (std::vector<uint16_t>{0, 1, 0, 0, 1, 0}));
    Advance(Dialog::kWaitMs);
    Server(5, 1);
    const uint16_t stopped = Frame(Dialog::kWaiting);
    Advance(3 * Dialog::kWaitMs);
    EXPECT_EQ(Frame(Dialog::kWaiting), stopped);
    EXPECT_FALSE(dialog_->GetControl(Dialog::kWaiting)->IsShown());
}

// Enter gives the chat line the keys; a line leaves by the chat window's mode and the keys go
// back to the money field; Esc and other keys change nothing, and every key stays here.
TEST_F(Exchange, TheChatLineSpeaksByTheChatMode) {
    Open();
    EXPECT_TRUE(Key(27));
    EXPECT_TRUE(dialog_->IsOpen());
    EXPECT_TRUE(Key('Q'));
    EXPECT_TRUE(Key(kEnter));
    EXPECT_TRUE(dialog_->ChatLineHasKeys());
    // Digits too: the money field's filter is not the chat line's.
    Type(u"hi 42");
    EXPECT_EQ(Text(Dialog::kChatLine), u"hi 42");
    EXPECT_TRUE(Text(Dialog::kPlayerMoney).empty());
    EXPECT_TRUE(Key(kEnter));
    EXPECT_FALSE(dialog_->ChatLineHasKeys());
    EXPECT_TRUE(Text(Dialog::kChatLine).empty());
    EXPECT_EQ(sent_, (std::vector<Bytes>{{14, 0, 5, 'h', 'i', ' ', '4', '2'}}));
    sent_.clear();

    struct Row {
        int32_t modeButton;
        Bytes sent;
    };
    const Row rows[] = {
        {2, {25, 0, 2, '!', '!', 2, 'h', 'i'}},
        {3, {25, 0, 1, '!', 2, 'h', 'i'}},
        {4, {25, 0, 6, 'T', 'a', 'm', 's', 'i', 'n', 2, 'h', 'i'}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.modeButton);
        chat_->OnCommand(ChatInputDialog::kModeButtons, row.modeButton);
        chat_->SetInputOpen(false);
        Key(kEnter);
        Type(u"hi");
        Key(kEnter);
        EXPECT_EQ(sent_, std::vector<Bytes>{row.sent});
        sent_.clear();
    }
    // An empty line sends nothing and still gives the keys back.
    Key(kEnter);
    Key(kEnter);
    EXPECT_FALSE(dialog_->ChatLineHasKeys());
    EXPECT_TRUE(sent_.empty());
}

// Beside the modal table, the inventory and the chat window take the mouse over their places.
TEST_F(Exchange, TheInventoryAndTheChatTakeTheMouse) {
    PutItem(3, 0x8001, u"Potion", InventoryEntry::kStack, 10);
    Open();
    ASSERT_EQ(panes_.TopModal(), dialog_.Get());
    ItemListPane* list = inventory_->GetList();
    list->Select(-1);
    const Point cell = On(list, 3 * 34 + 5, 5);
    EXPECT_TRUE(Mouse(EventKind::LeftButtonDown, cell));
    Mouse(EventKind::LeftButtonUp, cell);
    EXPECT_EQ(list->GetSelected(), 3);

    // The chat's group button.
    ControlPane* modes = chat_->GetControl(ChatInputDialog::kModeButtons);
    Rect group;
    modes->GetPartRect(2, &group);
    const Point button = On(modes, group.left + 3, group.top + 3);
    Mouse(EventKind::LeftButtonDown, button);
    Mouse(EventKind::LeftButtonUp, button);
    EXPECT_EQ(chat_->GetMode(), ChatInputDialog::kGroup);
    EXPECT_EQ(panes_.TopModal(), dialog_.Get());
}

}  // namespace

}  // namespace exchangedialogtest
