// The skills and spells window over the test world's skin and the map screen, with a filled set
// of actions: the pages and tabs, what a drop, a use and a pick send, the estimate and tooltip,
// the rows as pixels, the server ending a drag, the status message and the state picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "dialogs/items/DraggedItemCell.h"
#include "dialogs/items/ItemsDialogs.h"
#include "dialogs/skills/ActionListPane.h"
#include "dialogs/skills/DraggedActionCell.h"
#include "dialogs/skills/SkillSpellDialog.h"
#include "graphics/Canvas.h"
#include "graphics/HumanLook.h"
#include "net/packets/SAddActionPacket.h"
#include "net/packets/SRemoveActionPacket.h"
#include "net/packets/SStatusPacket.h"
#include "tests/dialogs/ItemsScreenFixture.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/controls/ScrollableControlPane.h"
#include "ui/core/PaneRef.h"
#include "world/ActionEntry.h"
#include "world/ActionInventory.h"

namespace {

class SkillsWindow : public ItemsScreen {
protected:
    SkillsWindow() {
        ItemsLink::Install(&items_);
        // Skills: 1 Heal (no argument), 2 Track (asks), 5 Strike (an object); spells: 43 Bless
        // (an item or action), 44 Blink (a place), 47 Fire (no argument, a cast time).
        Put(1, 3, 5, u"Heal", 0);
        Put(2, 4, 1, u"Track", 0);
        Put(5, 5, 2, u"Strike", 0);
        Put(43, 6, 8, u"Bless", 0);
        Put(44, 7, 9, u"Blink", 0);
        Put(47, 8, 5, u"Fire", 1500);
        window_ = new SkillSpellDialog();
        skins_.ShowDialog(SkillSpellDialog::kKind, true);
        UITrace::Take();
    }
    ~SkillsWindow() override { ItemsLink::Uninstall(&items_); }

    void Put(uint8_t slot, uint16_t icon, uint8_t kind, const char16_t* name, uint16_t castTime) {
        actions_.Set(slot, new ActionEntry(icon, 0, kind, ActionEntry::kQuietBit, 0, name,
                                           (std::u16string(name) + u" label").c_str(), u"", 5, 0, 0, 0, castTime, u"", 0));
    }
    ActionListPane* Skills() { return window_->GetList(SkillSpellDialog::kSkillPage); }
    ActionListPane* Spells() { return window_->GetList(SkillSpellDialog::kSpellPage); }
    bool Shown(int32_t control) { return window_->GetControl(control)->IsShown(); }
    DraggedActionCell* Dragged(ActionListPane* list, int32_t row) {
        return static_cast<DraggedActionCell*>(list->MakeDraggedCell(row, Point{}, Point{300, 500}));
    }

    ActionInventory actions_;
    ItemsDialogs items_;
    PaneRef<SkillSpellDialog> window_;
};

// Each page's list holds its 40 slots in order; the spells are hidden until their tab is
// chosen, the tab of the page shown changes nothing, and other commands nothing either.
TEST_F(SkillsWindow, TheTabsShowOnePageAtATime) {
    ASSERT_NE(Skills(), nullptr);
    ASSERT_NE(Spells(), nullptr);
    EXPECT_EQ(Skills()->GetKind(), ActionListPane::kSkills);
    EXPECT_EQ(Spells()->GetKind(), ActionListPane::kSpells);
    ASSERT_EQ(Skills()->GetCount(), 40);
    ASSERT_EQ(Spells()->GetCount(), 40);
    EXPECT_EQ(Skills()->GetRow(0), 1);
    EXPECT_EQ(Skills()->GetRow(39), 40);
    EXPECT_EQ(Spells()->GetRow(0), 41);
    EXPECT_EQ(Spells()->GetRow(39), 80);
    EXPECT_EQ(static_cast<ScrollableControlPane*>(window_->GetControl(1))->GetScrollMaximum(0), 33);
    EXPECT_TRUE(Shown(SkillSpellDialog::kSkillList));
    EXPECT_FALSE(Shown(SkillSpellDialog::kSpellList));
    struct Step {
        int32_t index, part;
        uint32_t page;
        bool skills, spells;
    } steps[] = {
        {SkillSpellDialog::kTabs, 2, 2, false, true},
        {SkillSpellDialog::kTabs, 2, 2, false, true},
        {1, 1, 2, false, true},
        {SkillSpellDialog::kTabs, 1, 1, true, false},
        {SkillSpellDialog::kTabs, 7, 1, true, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.index) + " " + std::to_string(s.part));
        window_->OnCommand(s.index, s.part);
        EXPECT_EQ(window_->GetPage(), s.page);
        EXPECT_EQ(Shown(SkillSpellDialog::kSkillList), s.skills);
        EXPECT_EQ(Shown(SkillSpellDialog::kSpellList), s.spells);
    }
}

// A row dropped on a row of its own list asks the server to swap the two slots of the page; a
// row of the other page's list, an item, and a drop outside the rows ask nothing.
TEST_F(SkillsWindow, RowsDroppedOnTheirListReorderThePage) {
    struct Case {
        const char* what;
        ActionListPane* from;
        int32_t row;
        ActionListPane* onto;
        int32_t target;
        Lines sent;
    } cases[] = {
        {"a skill onto an empty row", Skills(), 0, Skills(), 4, {"CChangeSlotPacket 1 0 1 5"}},
        {"a spell onto another", Spells(), 2, Spells(), 6, {"CChangeSlotPacket 1 1 3 7"}},
        {"a spell onto the last row", Spells(), 3, Spells(), 39, {"CChangeSlotPacket 1 1 4 40"}},
        {"a skill onto the spell list", Skills(), 4, Spells(), 6, {}},
        {"a spell onto the skill list", Spells(), 2, Skills(), 0, {}},
        {"outside the rows", Skills(), 0, Skills(), 40, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DraggedActionCell* cell = Dragged(c.from, c.row);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->GetSlot(), c.from->GetRow(c.row));
        c.onto->OnDropCell(cell, c.target);
        cell->EndDrag();
        bin_.Flush();
        EXPECT_EQ(TakeSent(), c.sent);
    }
    PutItem(1, 0x8001, u"Red Potion", InventoryEntry::kSingle, 1);
    const YPFObject image(2, 1, 1);
    const Rect rect{0, 0, 32, 32};
    auto* item = new DraggedItemCell(1, Skills()->GetListId(), 0, &image, 0, &rect, 16, 16, DraggedItemCell::kFromInventory);
    Skills()->OnDropCell(item, 4);
    item->EndDrag();
    EXPECT_EQ(TakeSent(), Lines{});
    // An empty row cannot be dragged.
    EXPECT_FALSE(Skills()->CanDrag(2, Point{}));
    EXPECT_EQ(Skills()->MakeDraggedCell(2, Point{}, Point{300, 500}), nullptr);
    EXPECT_TRUE(Spells()->CanDrag(2, Point{}));
}

// A double-click uses the selected row's action by its argument kind: through the actions'
// sending (a cast time delays the use), an object, item or place picked on the map, or an
// argument prompt; a restricted or shop look refuses; an empty row does nothing.
TEST_F(SkillsWindow, ADoubleClickUsesTheActionByItsKind) {
    UserObject* user = PlaceUser(77, 1, Tile(20, 16));
    TakeSent();
    struct Case {
        ActionListPane* list;
        int32_t row;
        uint32_t flags;
        Lines sent;
        int32_t targeting;
        Lines traced;
    } cases[] = {
        {Skills(), 0, 0, {"CUseActionPacket 0 1"}, 0, {}},
        {Skills(), 1, 0, {}, 0, {"argument 1"}},
        {Skills(), 4, 0, {}, 1, {}},
        {Spells(), 2, 0, {}, 3, {}},
        {Spells(), 3, 0, {}, 2, {}},
        {Skills(), 2, 0, {}, 0, {}},
        {Skills(), 0, HumanLook::kRestricted, {}, 0, {}},
        {Skills(), 0, HumanLook::kShopOpen, {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.list->GetRow(c.row)) + " " + std::to_string(c.flags));
        HumanLook look = user->Look();
        look.flags = c.flags;
        user->SetAppearance(look);
        c.list->Select(c.row);
        c.list->OnItemActivated();
        EXPECT_EQ(TakeSent(), c.sent);
        EXPECT_EQ(map_->GetTargetingMode(), c.targeting);
        if (c.targeting != 0) {
            EXPECT_EQ(map_->GetTargetingActionSlot(), c.list->GetRow(c.row));
        }
        EXPECT_EQ(Traced("argument"), c.traced);
        map_->CancelTargeting();
        map_->SetActionState(0);
        if (PaneMan::Instance()->TopModal()) PaneMan::Instance()->TopModal()->Close();
        bin_.Flush();
    }
    // The cast time holds the use back: only the cast's start goes now.
    HumanLook look = user->Look();
    look.flags = 0;
    user->SetAppearance(look);
    Spells()->Select(6);
    Spells()->OnItemActivated();
    const Lines now = TakeSent();
    EXPECT_EQ(std::count(now.begin(), now.end(), "CUseActionPacket 1 7"), 0);
    EXPECT_TRUE(actions_.HasPendingUse());
    actions_.CancelCast();
}

// While the map waits for an item target, a press on a row picks its action: an aimed action's
// use goes at once with the row's page and index, an aimed item's too; targeting ends.
TEST_F(SkillsWindow, APressPicksTheRowsActionAsTarget) {
    PlaceUser(77, 1, Tile(20, 16));
    TakeSent();
    Inventory::Instance()->Set(13, new InventoryEntry(13, 0x8004, u"Chalk", u"", InventoryEntry::kStack, 8, 2, 0, 0, {}, 0, 1, 0,
                                           u"", Color{255, 255, 255, 255}));
    window_->OnCommand(SkillSpellDialog::kTabs, 2);
    const auto press = [&](int32_t row) {
        Rect area, cell;
        Spells()->GetContentArea(&area);
        Spells()->GetCellRect(row, &cell);
        Event event(EventKind::LeftButtonDown);
        event.y = cell.top - area.top + 5;
        event.x = cell.left - area.left + 5;
        Spells()->OnContentMouse(&event);
        Event up(EventKind::LeftButtonUp);
        up.y = event.y;
        up.x = event.x;
        Spells()->OnContentMouse(&up);
    };
    map_->BeginActionTargeting(43, 8);
    press(6);
    EXPECT_EQ(TakeSent(), Lines({"CUseActionPacket 1 3 1 7"}));
    EXPECT_EQ(map_->GetTargetingMode(), 0);
    map_->BeginItemTargeting(13, 8);
    press(3);
    EXPECT_EQ(TakeSent(), Lines({"CUsePacket 13 8 1 4"}));
    EXPECT_EQ(map_->GetTargetingMode(), 0);
    press(2);
    EXPECT_EQ(TakeSent(), Lines{});
}

// A row's tooltip is its label, plain; its estimate carries the name, the fields and the icon,
// a spell's told apart by 10000; an empty row has none.
TEST_F(SkillsWindow, RowsShowTheirLabelAndEstimate) {
    std::u16string text = u"x";
    int32_t mode = 0;
    uint8_t value = 9;
    Skills()->GetCellToolTip(0, 1, &text, &mode, &value);
    EXPECT_EQ(text, u"Heal label");
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(value, 0);
    Skills()->GetCellToolTip(2, 3, &text, &mode, &value);
    EXPECT_EQ(text, u"");
    listpane::Estimate estimate;
    Skills()->GetCellEstimate(0, &estimate);
    EXPECT_EQ(estimate.name, u"Heal");
    EXPECT_EQ(estimate.icon, 3);
    EXPECT_EQ(estimate.text.substr(0, 2), u"1:");
    EXPECT_EQ(estimate.iconColour, (Color{255, 0, 255, 255}));
    Spells()->GetCellEstimate(2, &estimate);
    EXPECT_EQ(estimate.name, u"Bless");
    EXPECT_EQ(estimate.icon, 10006);
    Spells()->GetCellEstimate(0, &estimate);
    EXPECT_EQ(estimate.name, u"");
    EXPECT_EQ(estimate.icon, 0);
}

// The server taking the dragged action away, or putting an action of another name in its slot,
// ends the drag; news of other slots and the same action again keep it. The message goes on.
TEST_F(SkillsWindow, TheServerEndsADragOfItsAction) {
    auto add = [](uint8_t page, uint8_t index, const char16_t* name) {
        auto* packet = new SAddActionPacket();
        packet->page = page;
        packet->index = index;
        packet->name = name;
        return packet;
    };
    auto remove = [](uint8_t page, uint8_t index) {
        auto* packet = new SRemoveActionPacket();
        packet->page = page;
        packet->index = index;
        return packet;
    };
    PaneRef<DraggedPane> made = Dragged(Spells(), 2);
    for (SPacket* kept : std::initializer_list<SPacket*>{add(1, 4, u"Stone"), add(1, 3, u"BLESS"), remove(0, 3)}) {
        EXPECT_FALSE(Tell(made.Get(), kept));
        EXPECT_TRUE(made->IsRegistered());
    }
    for (SPacket* ending : std::initializer_list<SPacket*>{add(1, 3, u"Curse"), remove(1, 3)}) {
        PaneRef<DraggedPane> dragged = Dragged(Spells(), 2);
        EXPECT_FALSE(Tell(dragged.Get(), ending));
        bin_.Flush();
        EXPECT_EQ(dragged.Get(), nullptr);
    }
    made->EndDrag();
}

// The status message updates the record and goes on to the other panes; the state picture is
// replaced each time, even for the same state, and state 0 takes it away.
TEST_F(SkillsWindow, TheStatusAndTheStatePicture) {
    auto* status = new SStatusPacket();
    status->flags = SStatusPacket::kExperience;
    status->experienceNext = 250;
    EXPECT_FALSE(Tell(window_.Get(), status));
    EXPECT_EQ(Status::Instance()->valueN, 250u);

    ScreenLink::Get().SetStateAnimation(3);
    PaneRef<ImageControlPane> first = window_->GetStateAnimation();
    ASSERT_NE(first.Get(), nullptr);
    Rect place;
    first->GetParentRect(&place);
    EXPECT_EQ(place, SkillSpellDialog::kStateAnimationRect);
    EXPECT_EQ(window_->GetControl(window_->GetControlCount() - 1), first.Get());
    ScreenLink::Get().SetStateAnimation(3);
    bin_.Flush();
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_NE(window_->GetStateAnimation(), nullptr);
    ScreenLink::Get().SetStateAnimation(0);
    EXPECT_EQ(window_->GetStateAnimation(), nullptr);
}

}  // namespace

namespace {

// A row as pixels: a plain row's label is white beside its icon; the selected row has a light
// band right of the icon with its label in black on it; an empty row draws nothing.
TEST_F(SkillsWindow, RowsAsPixels) {
    Canvas canvas(400, 50);
    canvas.Create(0);
    Canvas* previous = Canvas::SetCurrent(&canvas);
    const Rect cell{0, 0, 43, 360};
    const auto draw = [&](int32_t row) {
        canvas.ResetDrawState();
        for (int32_t y = 0; y < 50; ++y)
            for (int32_t x = 0; x < 400; ++x) canvas.GetPixels()[y * canvas.GetStride() + x] = 0;
        Skills()->DrawCell(row, Skills()->GetRow(row), cell);
    };
    // Pixels of the label's place (right of the band's start) of each value.
    const auto count = [&](uint16_t value) {
        int32_t n = 0;
        for (int32_t y = 4; y < 31; ++y)
            for (int32_t x = 50; x < 355; ++x) n += canvas.GetPixels()[y * canvas.GetStride() + x] == value;
        return n;
    };
    const auto at = [&](int32_t y, int32_t x) { return canvas.GetPixels()[y * canvas.GetStride() + x]; };
    draw(0);
    EXPECT_GT(count(0xFFFF), 0);
    EXPECT_EQ(at(2, 300), 0);
    Skills()->Select(0);
    draw(0);
    EXPECT_EQ(count(0xFFFF), 0);
    const uint16_t band = at(2, 300);
    EXPECT_NE(band, 0);
    EXPECT_NE(at(30, 46), 0);
    EXPECT_EQ(at(2, 356), 0);
    EXPECT_EQ(at(0, 300), 0);
    EXPECT_GT(count(0), 0) << "the black label on the band";
    // 5-6-5 channels, each on a scale of 0 to 63.
    const auto channels = [](uint16_t p) { return std::vector<int>{(p >> 11) * 2, (p >> 5) & 63, (p & 31) * 2}; };
    const std::vector<int> grey = channels(band);
    EXPECT_LE(std::abs(grey[0] - grey[1]), 2);
    EXPECT_LE(std::abs(grey[2] - grey[1]), 2);
    Skills()->Select(-1);
    draw(2);
    EXPECT_EQ(count(0), (31 - 4) * (355 - 50));

    // The row an action is dragged over is banded red across, beside the icon too.
    PaneRef<DraggedPane> carried = Dragged(Skills(), 0);
    Rect area, over;
    Skills()->GetContentArea(&area);
    Skills()->GetCellRect(1, &over);
    Event event(EventKind::DragOver);
    event.pane = carried.Get();
    event.y = over.top - area.top + 10;
    event.x = over.left - area.left + 100;
    ASSERT_TRUE(Skills()->OnContentDrag(&event));
    draw(1);
    const std::vector<int> red = channels(at(2, 300));
    EXPECT_GT(red[0], 0);
    EXPECT_EQ(red[1], 0);
    EXPECT_EQ(red[2], 0);
    EXPECT_EQ(at(2, 40), at(2, 300));
    EXPECT_EQ(at(33, 300), 0) << "below the band";
    carried->EndDrag();
    Canvas::SetCurrent(previous);
}

}  // namespace
