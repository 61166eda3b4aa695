// The item manufacture window over the test world's skin and pictures: its geometry for each
// frame, drops into its cells (with the count prompt for stacks), the requests' bytes, the
// animation and its sound on the pane manager's clock, the server's messages, and the world's
// questions through the trade link.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/GameAssembly.h"
#include "dialogs/items/DraggedItemCell.h"
#include "dialogs/items/InventoryDialog.h"
#include "dialogs/items/ItemListPane.h"
#include "dialogs/trade/ItemManufactureDialog.h"
#include "dialogs/trade/TradeDialogs.h"
#include "net/packets/CManufacturePacket.h"
#include "net/packets/SManufacturePacket.h"
#include "tests/dialogs/ItemsScreenFixture.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/core/PaneRef.h"
#include "ui/text/TextEditControlPane.h"
#include "world/UserObject.h"

namespace {

constexpr int32_t kCountPromptHolder = 12, kCountPromptKind = 22;
using Dialog = ItemManufactureDialog;

class Manufacture : public ItemsScreen {
protected:
    Manufacture() { TradeLink::Install(&trade_); }
    ~Manufacture() override {
        if (Dialog* dialog = Dialog::Instance()) dialog->Retire();
        bin_.Flush();
        TradeLink::Uninstall(&trade_);
    }

    Dialog* Open(uint8_t cells, uint8_t kind = 1) {
        trade_.OpenManufactureDialog(kind, cells);
        return Dialog::Instance();
    }
    // The server's sub-type 2: an item in the cell.
    bool Fill(uint8_t cell, uint8_t kind = 0, uint16_t count = 3) {
        auto* packet = new SManufacturePacket();
        packet->subType = SManufacturePacket::kItem;
        packet->first = cell;
        packet->icon = 0x8001;
        packet->name = u"Ore";
        packet->value = 1;
        packet->count.kind = kind;
        packet->count.count = count;
        packet->count.value = 1;
        return Deliver(packet);
    }
    bool Server(uint8_t subType) {
        auto* packet = new SManufacturePacket();
        packet->subType = subType;
        return Deliver(packet);
    }
    void DropOn(Dialog* dialog, uint8_t slot, uint8_t source, Point at) {
        const YPFObject image(2, 1, 1);
        const Rect rect{0, 0, 32, 32};
        PaneRef<DraggedItemCell> cell = new DraggedItemCell(slot, 0, 0, &image, 0, &rect, 16, 16, source);
        Event event(EventKind::DragDrop);
        event.pane = cell.Get();
        event.x = at.x;
        event.y = at.y;
        dropTaken_ = dialog->GetControl(Dialog::kList)->OnDragEvent(&event);
        cell->EndDrag();
    }
    void AnswerCount(const char16_t* typed) {
        DialogPane* prompt = skins_.GetDialog(kCountPromptKind);
        ASSERT_NE(prompt, nullptr);
        dynamic_cast<TextEditControlPane*>(prompt->GetControl(4))->SetText(typed);
        prompt->OnCommand(1, 0);
        EXPECT_EQ(skins_.GetHolder(kCountPromptHolder), nullptr);
    }
    static Rect Placed(const Pane* pane) {
        Rect r;
        pane->GetParentRect(&r);
        return r;
    }
    uint16_t PictureFrame(const Dialog* dialog) {
        return dynamic_cast<ImageControlPane*>(dialog->GetControl(Dialog::kPicture))->GetFrame();
    }

    TradeDialogs trade_;
    bool dropTaken_ = false;
};

// Centred by the frame's height and the kind picture's size; the frame, the buttons and the
// picture move down 17 px for each two cells past four; the list is two cells wide.
TEST_F(Manufacture, TheWindowIsBuiltForItsCells) {
    for (uint8_t cells : {4, 6, 8, 10}) {
        SCOPED_TRACE(cells);
        Dialog* dialog = Open(cells);
        ASSERT_NE(dialog, nullptr);
        const int32_t e = (cells - 4) * 17;
        // The picture is 60 x 40: right = 400 + 60, bottom = 300 + (e + 203) / 2 + 80 - 93.
        const Rect place = Placed(dialog);
        EXPECT_EQ(place.left, 340);
        EXPECT_EQ(place.right, 460);
        EXPECT_EQ(place.top, 300 - (e + 203) / 2);
        EXPECT_EQ(place.bottom, 300 + (e + 203) / 2 - 13);
        const auto* frame = dynamic_cast<ImageControlPane*>(dialog->GetControl(Dialog::kFrame));
        EXPECT_EQ(frame->GetFrame(), (cells - 4) / 2);
        EXPECT_EQ(Placed(frame).bottom, e + 203);
        EXPECT_EQ(Placed(dialog->GetControl(Dialog::kList)).bottom - 74, cells * 17);
        EXPECT_EQ(Placed(dialog->GetControl(Dialog::kManufacture)).top, e + 152);
        EXPECT_EQ(Placed(dialog->GetControl(Dialog::kCancel)).bottom, e + 185);
        EXPECT_EQ(Placed(dialog->GetControl(Dialog::kPicture)).top, e + 110);
        // A second start from the map closes it.
        trade_.CloseManufactureDialog();
        EXPECT_FALSE(trade_.HasManufactureDialog());
        bin_.Flush();
    }
}

// An inventory item goes in at once; a stack of two or more asks how many (0 sends nothing,
// 300 travels as 44); nothing is taken from other sources, with every cell full, or while the
// window waits for the server.
TEST_F(Manufacture, DropsAskTheServerToFillACell) {
    Dialog* dialog = Open(4);
    KeepSentBytes();
    PutItem(2, 0x8004, u"Ring", InventoryEntry::kSingle, 1);
    PutItem(3, 0x8001, u"Potion", InventoryEntry::kStack, 10);
    DropOn(dialog, 2, DraggedItemCell::kFromInventory, Point{5, 40});
    EXPECT_TRUE(dropTaken_);
    DropOn(dialog, 3, DraggedItemCell::kFromInventory, Point{40, 5});
    EXPECT_TRUE(sent_.size() == 1);
    AnswerCount(u"0");
    DropOn(dialog, 3, DraggedItemCell::kFromInventory, Point{40, 5});
    AnswerCount(u"300");
    DropOn(dialog, 2, DraggedItemCell::kFromBackPack, Point{5, 5});
    using Bytes = std::vector<uint8_t>;
    EXPECT_EQ(sent_, (std::vector<Bytes>{{6, 0, 2, 0, 1, 2}, {6, 0, 3, 0, 44, 3}}));
    sent_.clear();

    for (uint8_t cell = 1; cell <= 4; ++cell) EXPECT_TRUE(Fill(cell));
    DropOn(dialog, 2, DraggedItemCell::kFromInventory, Point{5, 5});
    EXPECT_FALSE(dropTaken_);
    Server(4);
    dialog->OnCommand(Dialog::kCancel, 0);
    DropOn(dialog, 2, DraggedItemCell::kFromInventory, Point{5, 5});
    EXPECT_FALSE(dropTaken_);
    EXPECT_EQ(sent_, (std::vector<Bytes>{{6, 3}}));
}

// Manufacture with an empty list sends nothing; with an item, one request for two presses;
// the kind's picture runs its eight frames 120 ms apart (back to the first after the last) with
// the sound at 480 ms, and the window
// takes no command until the server empties it (sub-type 4) or finishes it (1).
TEST_F(Manufacture, TheButtonAnimatesOnceAndWaitsForTheServer) {
    Dialog* dialog = Open(6, 1);
    KeepSentBytes();
    dialog->OnCommand(Dialog::kManufacture, 0);
    EXPECT_TRUE(sent_.empty());
    ASSERT_TRUE(Fill(2));
    dialog->OnCommand(Dialog::kManufacture, 0);
    dialog->OnCommand(Dialog::kManufacture, 0);
    dialog->OnCommand(Dialog::kCancel, 0);
    EXPECT_EQ(sent_, (std::vector<std::vector<uint8_t>>{{6, 2}}));
    UITrace::Take();
    std::vector<uint16_t> frames;
    for (int step = 0; step < 8; ++step) {
        Advance(step == 3 ? 119 : 120);
        if (step == 3) {
            EXPECT_TRUE(Traced("sound").empty());
            Advance(1);
            EXPECT_EQ(Traced("sound"), Lines{"sound 200"});
        }
        frames.push_back(PictureFrame(dialog));
    }
    EXPECT_EQ(frames, (std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 6, 0}));
    EXPECT_FALSE(dialog->IsAnimating());
    EXPECT_FALSE(dialog->AcceptsCommands());

    EXPECT_TRUE(Server(4));
    EXPECT_TRUE(dialog->AcceptsCommands());
    sent_.clear();
    dialog->OnCommand(Dialog::kManufacture, 0);
    EXPECT_TRUE(sent_.empty()) << "the list was emptied";
    EXPECT_TRUE(Server(1));
    EXPECT_FALSE(trade_.HasManufactureDialog());
    bin_.Flush();
    // A second start reaches the map, which closes the window.
    Open(4);
    Server(0);
    EXPECT_FALSE(trade_.HasManufactureDialog());
}

// Cells outside the list (0, past the count, 255) change nothing; a cell already filled takes
// the new item; a dialog of 0 cells stands without cells.
TEST_F(Manufacture, CellsOutsideTheListAreIgnored) {
    Dialog* dialog = Open(4);
    KeepSentBytes();
    for (uint8_t cell : {0, 5, 255}) EXPECT_TRUE(Fill(cell));
    dialog->OnCommand(Dialog::kManufacture, 0);
    EXPECT_TRUE(sent_.empty());
    EXPECT_TRUE(Fill(4, 1));
    EXPECT_TRUE(Fill(4, 0, 65535));
    dialog->OnCommand(Dialog::kManufacture, 0);
    EXPECT_EQ(sent_.size(), 1u);
    Server(1);
    bin_.Flush();
    ASSERT_NE(Open(0), nullptr);
    EXPECT_TRUE(Fill(1));
}

// The inventory beneath the modal window takes the mouse over it: a press selects a cell there;
// beside it the window keeps the mouse.
TEST_F(Manufacture, TheInventoryIsServedBeneathTheWindow) {
    PaneRef<InventoryDialog> inventory = new InventoryDialog();
    skins_.ShowDialog(InventoryDialog::kKind, true);
    PutItem(3, 0x8001, u"Potion", InventoryEntry::kStack, 10);
    Dialog* dialog = Open(4);
    ItemListPane* list = inventory->GetList();
    list->Select(-1);
    const Point cell = On(list, 3 * 34 + 5, 5);
    EXPECT_TRUE(Mouse(EventKind::LeftButtonDown, cell));
    Mouse(EventKind::LeftButtonUp, cell);
    EXPECT_EQ(list->GetSelected(), 3);
    // A press on the window's own frame moves it with the mouse.
    const Point frame = On(dialog, 5, 5);
    const Rect before = Placed(dialog);
    Mouse(EventKind::LeftButtonDown, frame);
    Mouse(EventKind::MouseMove, Point{frame.y + 7, frame.x - 9});
    Mouse(EventKind::LeftButtonUp, Point{frame.y + 7, frame.x - 9});
    EXPECT_EQ(Placed(dialog).top, before.top + 7);
    EXPECT_EQ(Placed(dialog).left, before.left - 9);
}

// The player's items wait while the window shows.
TEST_F(Manufacture, ItemsWaitWhileTheWindowShows) {
    UserObject* user = PlaceUser(7, 1, Tile(20, 20));
    EXPECT_TRUE(user->CanUseItems());
    Dialog* dialog = Open(4);
    EXPECT_FALSE(user->CanUseItems());
    dialog->Show(false);
    EXPECT_TRUE(user->CanUseItems());
    dialog->Show(true);
    // Leaving the game takes it away.
    GameAssembly().DeleteDialog(GameDialog::kItemManufactureDialog);
    EXPECT_FALSE(trade_.HasManufactureDialog());
    EXPECT_TRUE(user->CanUseItems());
}

}  // namespace
