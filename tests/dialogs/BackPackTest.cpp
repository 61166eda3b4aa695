// The back packs' windows over the test world's skin: their geometry for every frame, the cells
// and the records that name cells outside them, drops into, out of and between packs (with the
// count prompt for stacks), the mouse on the cells, Esc, and the server's messages through the
// items link.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/items/BackPackDialog.h"
#include "dialogs/items/BackPackManager.h"
#include "dialogs/items/DraggedItemCell.h"
#include "dialogs/items/ItemsDialogs.h"
#include "net/packets/SBackPackPacket.h"
#include "tests/dialogs/ItemsScreenFixture.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/core/PaneRef.h"
#include "ui/text/TextEditControlPane.h"

namespace {

constexpr uint8_t kPackSlot = 10, kOtherPackSlot = 11;
constexpr int32_t kCountPromptHolder = 12, kCountPromptKind = 22;

class BackPacks : public ItemsScreen {
protected:
    BackPacks() { ItemsLink::Install(&items_); }
    ~BackPacks() override { ItemsLink::Uninstall(&items_); }

    static ContainedItem Contained(uint8_t cell, const char16_t* name, uint8_t kind, uint16_t count) {
        ContainedItem item;
        item.cell = cell;
        item.icon = 0x8001;
        item.tint = Color{1, 2, 3, 255};
        item.name = name;
        item.helpKey = u"potion";
        item.stateValue = 1;
        item.kind = kind;
        item.stackCount = kind == InventoryEntry::kStack ? count : 1;
        item.singleCount = kind == InventoryEntry::kSingle ? 1 : 0;
        return item;
    }
    // A back pack item in the inventory slot: its window is made and filled by the entry.
    BackPackDialog* MakePack(uint8_t slot, uint8_t cells, const std::vector<ContainedItem>& contents) {
        Inventory::Instance()->Set(slot, new InventoryEntry(slot, 0x8002, u"Pack", u"", InventoryEntry::kContainer, 5,
                                                            1, 0, cells, contents, 0, 1, 0, u"", Color{}));
        return BackPackManager::Instance()->FindDialog(slot);
    }
    // The cell dragged out of its source (inventory: slot, back pack: the pack's slot and the cell).
    PaneRef<DraggedItemCell> Dragged(uint8_t slot, int32_t index, uint8_t source) {
        const YPFObject image(2, 1, 1);
        const Rect rect{0, 0, 32, 32};
        return new DraggedItemCell(slot, 0, index, &image, 0, &rect, 16, 16, source);
    }
    // The drop of the dragged cell on the pack's list at (x, y) of the list.
    void DropOn(BackPackDialog* pack, DraggedItemCell* cell, int32_t x, int32_t y) {
        Event event(EventKind::DragDrop);
        event.pane = cell;
        event.x = x;
        event.y = y;
        pack->GetControl(BackPackDialog::kList)->OnDragEvent(&event);
        cell->EndDrag();
    }
    // Types the count into the prompt and presses OK.
    void AnswerCount(const char16_t* typed) {
        DialogPane* prompt = skins_.GetDialog(kCountPromptKind);
        ASSERT_NE(prompt, nullptr);
        dynamic_cast<TextEditControlPane*>(prompt->GetControl(4))->SetText(typed);
        prompt->OnCommand(1, 0);
        EXPECT_EQ(skins_.GetHolder(kCountPromptHolder), nullptr);
    }

    ItemsDialogs items_;
};

// Frames for 4 to 10 cells (object n / 2 - 2), the list n x 33 / 2 wide two cells high, the close
// button at the frame's right edge; fewer than four cells give no frame and still a window.
TEST_F(BackPacks, TheWindowIsBuiltForItsCells) {
    for (uint8_t cells : {4, 6, 8, 10, 2, 0}) {
        SCOPED_TRACE(int(cells));
        const uint8_t slot = static_cast<uint8_t>(20 + cells);
        BackPackDialog* pack = MakePack(slot, cells, {});
        ASSERT_NE(pack, nullptr);
        EXPECT_FALSE(pack->IsShown());
        auto* frame = dynamic_cast<ImageControlPane*>(pack->GetControl(BackPackDialog::kFrame));
        ASSERT_NE(frame, nullptr);
        Rect f;
        frame->GetParentRect(&f);
        Rect window;
        pack->GetParentRect(&window);
        EXPECT_EQ(window.left, 400);
        EXPECT_EQ(window.top, 300);
        EXPECT_EQ(window.Width(), f.Width());
        EXPECT_EQ(window.Height(), f.Height());
        Rect list;
        pack->GetControl(BackPackDialog::kList)->GetParentRect(&list);
        EXPECT_EQ(list, (Rect{f.top + 44, f.left + 25, f.top + 112, f.left + 25 + cells * 33 / 2}));
        Rect close;
        pack->GetControl(BackPackDialog::kClose)->GetParentRect(&close);
        EXPECT_EQ(close.left, f.right - 13);
        EXPECT_EQ(close.top, f.top + 34);
        if (cells >= 4) {
            EXPECT_EQ(frame->GetMode(), ImageControlPane::kFrame);
            EXPECT_EQ(f.Width(), cells * 33 / 2 + 50);
        } else {
            EXPECT_EQ(frame->GetMode(), ImageControlPane::kEmpty);
        }
        EXPECT_EQ(pack->GetControl(BackPackDialog::kList)->GetLastPart(), cells);
    }
    // Two rows, filled column by column.
    BackPackDialog* eight = BackPackManager::Instance()->FindDialog(28);
    Rect cell;
    eight->GetControl(BackPackDialog::kList)->GetPartRect(3, &cell);
    EXPECT_EQ(cell, (Rect{0, 33, 33, 66}));
    eight->GetControl(BackPackDialog::kList)->GetPartRect(4, &cell);
    EXPECT_EQ(cell, (Rect{33, 33, 66, 66}));
}

// Records fill only empty cells of the pack's range; the rest is ignored.
TEST_F(BackPacks, CellsOutsideThePackAreIgnored) {
    BackPackDialog* pack = MakePack(kPackSlot, 4,
                                    {Contained(0, u"Nothing", 0, 2), Contained(1, u"Apple", 0, 3),
                                     Contained(1, u"Pear", 0, 9), Contained(5, u"Far", 1, 1),
                                     Contained(255, u"Farther", 1, 1)});
    uint8_t kind = 9;
    uint16_t count = 0;
    ASSERT_TRUE(pack->GetCellInfo(1, &kind, &count));
    EXPECT_EQ(pack->FindCell(1)->name, u"Apple");
    EXPECT_EQ(count, 3);
    for (uint8_t cell : {0, 2, 3, 4, 5, 255}) EXPECT_FALSE(pack->GetCellInfo(cell, &kind, &count)) << int(cell);
    pack->RemoveItem(0);
    pack->RemoveItem(200);
    pack->SetItem(7, InventoryEntry(0x8001, u"Lost", u"", 1, 5, 1, 1, 0, 1, Color{}, 0, u""));
    pack->SetItem(1, InventoryEntry(0x8001, u"Over", u"", 1, 5, 1, 1, 0, 1, Color{}, 0, u""));
    EXPECT_EQ(pack->FindCell(1)->name, u"Apple");
    pack->RemoveItem(1);
    EXPECT_FALSE(pack->GetCellInfo(1, nullptr, nullptr));
    Color tint;
    EXPECT_EQ(pack->GetCellIcon(9, &tint), 0);
}

// Into a pack from the inventory, out of one pack into another: a single item or a stack of one
// moves at once; a stack asks how many first (its low 8 bits sent); beside the cells the target
// is cell 0.
TEST_F(BackPacks, DropsMoveItemsIntoAndBetweenPacks) {
    BackPackDialog* pack = MakePack(kPackSlot, 4, {Contained(1, u"Apple", 0, 3), Contained(2, u"Ring", 1, 1)});
    BackPackDialog* other = MakePack(kOtherPackSlot, 6, {Contained(3, u"Pear", 0, 1)});
    PutItem(1, 0x8001, u"Potion", InventoryEntry::kStack, 7);
    PutItem(2, 0x8004, u"Ring", InventoryEntry::kSingle, 1);
    PutItem(4, 0x8001, u"Potion", InventoryEntry::kStack, 1);
    // Points are (y, x) in the list.
    struct Case {
        const char* what;
        uint8_t slot;
        int32_t index;
        uint8_t source;
        uint8_t onto;
        Point at;
        const char16_t* typed;  // null: no prompt
        Lines sent;
    } cases[] = {
        {"a single item in", 2, 1, 0, kPackSlot, {40, 40}, nullptr, {"CBackPackPacket 5 2 10 4 1"}},
        {"a stack of one in", 4, 3, 0, kPackSlot, {5, 5}, nullptr, {"CBackPackPacket 5 4 10 1 1"}},
        {"a stack in, counted", 1, 0, 0, kPackSlot, {5, 40}, u"300", {"CBackPackPacket 5 1 10 3 44"}},
        {"beside the cells", 2, 1, 0, kPackSlot, {67, 10}, nullptr, {"CBackPackPacket 5 2 10 0 1"}},
        {"a stack between packs", kPackSlot, 1, 2, kOtherPackSlot, {5, 40}, u"2", {"CBackPackPacket 4 10 1 11 3 2"}},
        {"a single item between packs", kPackSlot, 2, 2, kOtherPackSlot, {5, 5}, nullptr,
         {"CBackPackPacket 4 10 2 11 1 1"}},
        {"a stack of one between packs", kOtherPackSlot, 3, 2, kPackSlot, {40, 5}, nullptr,
         {"CBackPackPacket 4 11 3 10 2 1"}},
        {"an empty cell", kPackSlot, 4, 2, kOtherPackSlot, {5, 5}, nullptr, {}},
        {"an empty slot", 50, 49, 0, kPackSlot, {5, 5}, nullptr, {}},
        {"another source", 2, 1, 1, kPackSlot, {5, 5}, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PaneRef<DraggedItemCell> cell = Dragged(c.slot, c.index, c.source);
        DropOn(c.onto == kPackSlot ? pack : other, cell.Get(), c.at.x, c.at.y);
        if (c.typed) {
            EXPECT_EQ(TakeSent(), Lines{});
            AnswerCount(c.typed);
        } else {
            EXPECT_EQ(skins_.GetHolder(kCountPromptHolder), nullptr);
        }
        EXPECT_EQ(TakeSent(), c.sent);
        bin_.Flush();
    }
}

// A press selects the cell and makes its pack current; a double-click uses it; pulled past 5 px
// an occupied cell becomes a dragged cell of the pack; Esc hides the current pack only, and
// passes when it has no window shown.
TEST_F(BackPacks, TheMouseAndEscWorkOnTheCurrentPack) {
    BackPackDialog* pack = MakePack(kPackSlot, 4, {Contained(3, u"Apple", 0, 3)});
    BackPackDialog* other = MakePack(kOtherPackSlot, 4, {});
    // Apart, as the server's opening would place them.
    Rect apart;
    other->GetParentRect(&apart);
    Rect::Offset(apart, -300, -250);
    other->SetPosition(&apart);
    pack->Open();
    other->Open();
    EXPECT_EQ(Traced("backpack"), (Lines{"backpack 10 shown", "backpack 11 shown"}));
    EXPECT_EQ(BackPackManager::Instance()->GetCurrentSlot(), kOtherPackSlot);
    ControlPane* list = pack->GetControl(BackPackDialog::kList);
    Point cell3 = On(list, 40, 10);
    Mouse(EventKind::LeftButtonDown, cell3);
    EXPECT_EQ(list->GetValue(), 3);
    EXPECT_EQ(BackPackManager::Instance()->GetCurrentSlot(), kPackSlot);
    Mouse(EventKind::MouseMove, Point{cell3.y + 3, cell3.x + 4});
    EXPECT_EQ(panes_.GetDragPane(), nullptr);
    Mouse(EventKind::MouseMove, Point{cell3.y, cell3.x + 6});
    auto* dragged = dynamic_cast<DraggedItemCell*>(panes_.GetDragPane());
    ASSERT_NE(dragged, nullptr);
    EXPECT_EQ(dragged->GetSlot(), kPackSlot);
    EXPECT_EQ(dragged->GetIndex(), 3);
    EXPECT_EQ(dragged->GetSource(), 2);
    dragged->EndDrag();
    bin_.Flush();
    Mouse(EventKind::LeftButtonUp, cell3);
    Mouse(EventKind::LeftButtonDoubleClick, cell3);
    Mouse(EventKind::LeftButtonUp, cell3);
    EXPECT_EQ(TakeSent(), Lines{"CBackPackPacket 0 10 3"});

    EXPECT_TRUE(Key(27));
    EXPECT_FALSE(pack->IsShown());
    EXPECT_TRUE(other->IsShown());
    EXPECT_EQ(Traced("backpack"), Lines{"backpack 10 hidden"});
    EXPECT_FALSE(Key(27));
    EXPECT_TRUE(other->IsShown());
    // The close button hides its window.
    other->OnCommand(BackPackDialog::kClose, 0);
    EXPECT_FALSE(other->IsShown());
}

// The server's back pack messages reach the window of their slot through the items link: shown,
// a cell filled, a cell emptied; a slot without a window is ignored.
TEST_F(BackPacks, TheServerOpensAndFillsThroughTheLink) {
    BackPackDialog* pack = MakePack(kPackSlot, 4, {});
    ItemsLink& link = ItemsLink::Get();
    EXPECT_EQ(link.FindBackPackDialog(kPackSlot), pack);
    EXPECT_EQ(link.FindBackPackDialog(3), nullptr);
    link.OpenBackPack(kPackSlot);
    EXPECT_TRUE(pack->IsShown());
    link.SetBackPackItem(kPackSlot, 2,
                         std::make_unique<InventoryEntry>(0x8001, u"Apple", u"", 0, 5, 4, 0, 0, 1, Color{}, 0, u""));
    EXPECT_EQ(pack->FindCell(2)->name, u"Apple");
    link.RemoveBackPackItem(kPackSlot, 2);
    EXPECT_FALSE(pack->GetCellInfo(2, nullptr, nullptr));
    link.OpenBackPack(3);
    link.SetBackPackItem(3, 1, std::make_unique<InventoryEntry>(0x8001, u"A", u"", 0, 5, 4, 0, 0, 1, Color{}, 0, u""));
    // A new item of the slot closes the window.
    PutItem(kPackSlot, 0x8001, u"Potion", InventoryEntry::kStack, 2);
    EXPECT_EQ(link.FindBackPackDialog(kPackSlot), nullptr);
}

}  // namespace
