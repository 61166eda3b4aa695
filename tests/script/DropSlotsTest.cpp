// Script drop slots: the slots' places and hit tests, presses, items dragged out of the inventory
// and dropped (filling the first free slot and locking the item), refused drags and drops, the
// drawing, and the slot counts a script may ask for.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Event.h"
#include "app/UITrace.h"
#include "dialogs/items/DraggedItemCell.h"
#include "graphics/Canvas.h"
#include "graphics/InventoryEntry.h"
#include "script/DragListBase.h"
#include "script/S_DragList.h"
#include "tests/script/DialogRig.h"
#include "ui/core/PaneRef.h"
#include "world/Inventory.h"

namespace scripttest {
namespace {

class DropSlots : public DialogRig {
protected:
    DropSlots() : previous(Canvas::SetCurrent(&canvas)) {
        canvas.Create(0);
        UITrace::Enable(true);
        (void)UITrace::Take();
    }
    ~DropSlots() override {
        UITrace::Enable(false);
        Canvas::SetCurrent(previous);
    }

    // A dialog at (0, 0) holding slots "s" at (kLeft, kTop) on the screen.
    DragListBase* MakeSlots(const std::string& count) {
        ScriptRunner* runner = MakeRunner(
            u"<script><function name='Main' params='p'><![CDATA[d = CreateDialog(); s = CreateDragList(" +
            skFromUtf8(std::to_string(kLeft) + ", " + std::to_string(kTop) + ", " + std::to_string(kLeft + 65) + ", " +
                       std::to_string(kTop + 98) + ", " + count) +
            u"); d.AppendControl(s, \"s\"); d.Register(0, 0, 400, 400);]]></function></script>");
        runner->CallMain(nullptr);
        (void)UITrace::Take();
        const auto lists = ObjectsOf<S_DragList>(runner);
        EXPECT_EQ(lists.size(), 1u);
        return lists.empty() ? nullptr : lists[0]->GetList();
    }
    // An item as the world's inventory message puts it into the slot.
    static void PutItem(uint8_t slot, uint16_t icon, const char16_t* name, uint8_t kind, uint16_t count) {
        Inventory::Instance()->Set(slot, new InventoryEntry(slot, icon, name, u"Made by hand", kind, 0, count,
                                                            kind == InventoryEntry::kSingle ? 1 : 0, 0, {}, 0, 1, 0,
                                                            u"", Color{}));
    }
    // A cell dragged out of the item grid, as the grid makes it.
    static PaneRef<DraggedPane> DraggedItem(uint8_t slot) {
        const YPFObject image(2, 1, 1);
        const Rect rect{0, 0, 32, 32};
        return new DraggedItemCell(slot, 0, slot - 1, &image, 0, &rect, 16, 16, DraggedItemCell::kFromInventory);
    }
    // A cell dragged out of the action grid.
    static PaneRef<DraggedPane> DraggedAction(int32_t index) {
        const YPFObject image(2, 6, 1);
        const Rect rect{0, 0, 32, 32};
        return new DraggedListCell(0, index, &image, 0, &rect, 16, 16);
    }
    static bool Drag(DragListBase* slots, uint8_t kind, DraggedPane* cell, int32_t y = 10, int32_t x = 10) {
        Event event(kind);
        event.pane = cell;
        event.y = y;
        event.x = x;
        return slots->OnDragEvent(&event);
    }
    static bool Press(DragListBase* slots, uint8_t kind, int32_t y, int32_t x) {
        Event event(kind);
        event.y = y;
        event.x = x;
        return slots->OnMouseEvent(&event);
    }
    void DrawFrame() {
        canvas.ResetDrawState();
        std::fill_n(canvas.GetPixels(), static_cast<size_t>(canvas.GetStride()) * canvas.GetHeight(), uint16_t(0));
        panes.DrawLayers();
    }
    // Pixels drawn in the rectangle (screen top, left, bottom, right).
    int Inked(const Rect& r) const {
        int n = 0;
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                n += canvas.GetPixels()[static_cast<size_t>(y) * canvas.GetStride() + x] != 0;
        return n;
    }
    // Slot i on the screen.
    static Rect SlotOnScreen(int32_t i) {
        const int32_t top = kTop + i / 2 * 33, left = kLeft + i % 2 * 33;
        return Rect{top, left, top + 32, left + 32};
    }

    static constexpr int32_t kLeft = 100;
    static constexpr int32_t kTop = 50;
    Canvas canvas{800, 600};
    Canvas* previous;
    Inventory inventory;
};

TEST_F(DropSlots, SlotsLieTwoToARowAndOnlySlotsAreHit) {
    DragListBase* slots = MakeSlots("5");
    ASSERT_NE(slots, nullptr);
    EXPECT_EQ(slots->GetLastPart(), 5);
    Rect r;
    slots->GetPartRect(5, &r);
    EXPECT_EQ(r, (Rect{66, 0, 98, 32}));
    struct Case {
        int32_t x, y, part;
    };
    // In each slot; beside the last slot; in the gaps between columns and between rows.
    const Case cases[] = {{10, 10, 1}, {40, 10, 2}, {10, 40, 3}, {64, 64, 4}, {10, 70, 5}, {0, 97, 5},
                          {40, 70, 0}, {32, 10, 0}, {10, 32, 0}, {32, 32, 0}, {10, 65, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(slots->HitTest(c.y, c.x), c.part);
        slots->SetValue(-7);
        const bool taken = Press(slots, EventKind::LeftButtonDown, c.y, c.x);
        EXPECT_EQ(taken, c.part > 0);
        EXPECT_EQ(slots->GetValue(), c.part > 0 ? c.part : -7);
    }
}

TEST_F(DropSlots, DropsFillSlotsInOrderLockTheItemsAndSelectByPresses) {
    DragListBase* slots = MakeSlots("5");
    ASSERT_NE(slots, nullptr);
    PutItem(3, 0x8001, u"Arrow", InventoryEntry::kStack, 25);
    PutItem(7, 0x8002, u"Sword", InventoryEntry::kSingle, 1);
    // A right press on a free slot selects nothing but is taken.
    EXPECT_TRUE(Press(slots, EventKind::RightButtonDown, 10, 10));
    EXPECT_EQ(slots->GetValue(), 0);

    PaneRef<DraggedPane> arrow = DraggedItem(3);
    EXPECT_TRUE(Drag(slots, EventKind::DragOver, arrow.Get()));
    EXPECT_EQ(slots->GetDropTargetPart(), 0);
    // Dropped anywhere on the list, each lands in the first free slot.
    EXPECT_TRUE(Drag(slots, EventKind::DragDrop, arrow.Get(), 70, 40));
    arrow->EndDrag();
    PaneRef<DraggedPane> sword = DraggedItem(7);
    EXPECT_TRUE(Drag(slots, EventKind::DragDrop, sword.Get(), 0, 0));
    sword->EndDrag();
    EXPECT_EQ(UITrace::Take(), (std::vector<std::string>{"script drop 0 3", "script drop 1 7"}));

    const DragListBase::DropSlot& first = slots->GetSlot(0);
    EXPECT_EQ(first.inventorySlot, 3u);
    EXPECT_NE(first.occupied, 0u);
    EXPECT_EQ(first.icon, 0x8001u);
    EXPECT_EQ(first.count, 25u);
    EXPECT_EQ(std::u16string(first.name), u"Arrow");
    EXPECT_EQ(std::u16string(first.secondText), u"Made by hand");
    EXPECT_EQ(slots->GetSlot(1).inventorySlot, 7u);
    EXPECT_EQ(slots->GetSlot(1).count, 1u);
    EXPECT_EQ(slots->GetSlot(2).occupied, 0u);
    EXPECT_EQ(inventory.FindItem(3)->GetLocked(), 1u);
    EXPECT_EQ(inventory.FindItem(7)->GetLocked(), 1u);

    // A right press selects an occupied slot; a double click any slot.
    EXPECT_TRUE(Press(slots, EventKind::RightButtonDown, 40, 40));
    EXPECT_EQ(slots->GetValue(), 0);
    EXPECT_TRUE(Press(slots, EventKind::RightButtonDown, 10, 40));
    EXPECT_EQ(slots->GetValue(), 2);
    EXPECT_TRUE(Press(slots, EventKind::LeftButtonDoubleClick, 70, 10));
    EXPECT_EQ(slots->GetValue(), 5);

    // Disabled: no part is hit, no press selects, no drop is taken.
    slots->Disable();
    EXPECT_EQ(slots->GetLastPart(), -1);
    (void)Press(slots, EventKind::LeftButtonDown, 10, 10);
    EXPECT_EQ(slots->GetValue(), 5);
    PutItem(9, 0x8003, u"Shield", InventoryEntry::kSingle, 1);
    PaneRef<DraggedPane> shield = DraggedItem(9);
    EXPECT_FALSE(Drag(slots, EventKind::DragOver, shield.Get()));
    EXPECT_FALSE(Drag(slots, EventKind::DragDrop, shield.Get()));
    EXPECT_EQ(inventory.FindItem(9)->GetLocked(), 0u);
    shield->EndDrag();
}

TEST_F(DropSlots, RefusedDragsAndDrops) {
    DragListBase* slots = MakeSlots("1");
    ASSERT_NE(slots, nullptr);
    PutItem(2, 0x8001, u"Arrow", InventoryEntry::kStack, 3);
    PutItem(4, 0x8002, u"Sword", InventoryEntry::kSingle, 1);
    // An action is no item; an empty inventory slot holds nothing to take.
    PaneRef<DraggedPane> action = DraggedAction(2);
    EXPECT_FALSE(Drag(slots, EventKind::DragOver, action.Get()));
    EXPECT_EQ(slots->GetDropTargetPart(), -1);
    EXPECT_FALSE(Drag(slots, EventKind::DragDrop, action.Get()));
    action->EndDrag();
    PaneRef<DraggedPane> empty = DraggedItem(5);
    EXPECT_FALSE(Drag(slots, EventKind::DragDrop, empty.Get()));
    empty->EndDrag();
    EXPECT_EQ(slots->GetSlot(0).occupied, 0u);
    EXPECT_EQ(inventory.FindItem(2)->GetLocked(), 0u);
    // Off the list's slots and parts, a drag over shows nothing.
    PaneRef<DraggedPane> arrow = DraggedItem(2);
    EXPECT_FALSE(Drag(slots, EventKind::DragOver, arrow.Get(), 200, 200));
    EXPECT_TRUE(Drag(slots, EventKind::DragDrop, arrow.Get()));
    arrow->EndDrag();
    // Full: neither a drop target nor a drop.
    PaneRef<DraggedPane> sword = DraggedItem(4);
    EXPECT_FALSE(Drag(slots, EventKind::DragOver, sword.Get()));
    EXPECT_FALSE(Drag(slots, EventKind::DragDrop, sword.Get()));
    sword->EndDrag();
    EXPECT_EQ(inventory.FindItem(4)->GetLocked(), 0u);
    EXPECT_EQ(slots->GetSlot(0).inventorySlot, 2u);
}

TEST_F(DropSlots, DrawsIconsCountsTheSelectionAndTheDropTarget) {
    DragListBase* slots = MakeSlots("5");
    ASSERT_NE(slots, nullptr);
    PutItem(3, 0x8001, u"Arrow", InventoryEntry::kStack, 25);
    PutItem(7, 0x8002, u"Sword", InventoryEntry::kSingle, 1);
    DrawFrame();
    EXPECT_EQ(Inked(Rect{kTop, kLeft, kTop + 98, kLeft + 65}), 0);
    for (const uint8_t from : {3, 7}) {
        PaneRef<DraggedPane> cell = DraggedItem(from);
        EXPECT_TRUE(Drag(slots, EventKind::DragDrop, cell.Get()));
        cell->EndDrag();
    }
    slots->SetValue(4);
    DrawFrame();
    const Rect arrow = SlotOnScreen(0), sword = SlotOnScreen(1), selected = SlotOnScreen(3);
    EXPECT_GT(Inked(arrow), 0);
    EXPECT_GT(Inked(sword), 0);
    EXPECT_EQ(Inked(SlotOnScreen(2)), 0);
    // The count "25" in the stack's lower right corner, none for the single item (icons of the
    // test world leave the corner's last rows clear).
    const auto countArea = [](const Rect& r) { return Rect{r.top + 22, r.left + 16, r.top + 30, r.left + 30}; };
    const int countInk = Inked(countArea(arrow)) - Inked(countArea(sword));
    EXPECT_GT(countInk, 0);
    // The selection frame: 2 pixels along the inside of slot 3, its middle left empty.
    EXPECT_EQ(Inked(Rect{selected.top, selected.left, selected.top + 2, selected.right}), 64);
    EXPECT_EQ(Inked(Rect{selected.top + 2, selected.left + 2, selected.bottom - 2, selected.right - 2}), 0);
    // A dragged item over the list fills the whole control, gaps included.
    PutItem(9, 0x8003, u"Shield", InventoryEntry::kSingle, 1);
    PaneRef<DraggedPane> shield = DraggedItem(9);
    EXPECT_TRUE(Drag(slots, EventKind::DragOver, shield.Get()));
    DrawFrame();
    EXPECT_EQ(Inked(Rect{kTop, kLeft + 32, kTop + 98, kLeft + 33}), 98);
    shield->EndDrag();
}

TEST_F(DropSlots, SlotCountsAreKeptWithinWhatTheSlotsCanNumber) {
    struct Case {
        const char* asked;
        int32_t made;
    };
    for (const Case c : {Case{"-1", 0}, Case{"256", 256}, Case{"100000", 256}}) {
        SCOPED_TRACE(c.asked);
        DragListBase* slots = MakeSlots(c.asked);
        ASSERT_NE(slots, nullptr);
        EXPECT_EQ(slots->GetSlotCount(), c.made);
        EXPECT_EQ(slots->GetLastPart(), c.made);
        PutItem(1, 0x8001, u"Arrow", InventoryEntry::kStack, 2);
        PaneRef<DraggedPane> cell = DraggedItem(1);
        EXPECT_EQ(Drag(slots, EventKind::DragDrop, cell.Get()), c.made > 0);
        cell->EndDrag();
        host.Empty();
        bin.Flush();
    }
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace scripttest
