/*
 * Checks the combo box, the hot key field and the row of item slots by sending mouse and key
 * events through the panes and looking at the resulting state, messages and pixels. Each test adds
 * its control to the fixture's dialog and attaches it, where messages matter, to the recorder.
 * Positions are given as y, then x, on the screen, counted from the dialog's corner. Closed lists
 * are deleted later, so the combo test advances the clock after each closing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/ui/ControlFixture.h"
#include "ui/controls/ComboControlPane.h"
#include "ui/text/TextEditControlPane.h"

namespace {

using controltest::ControlFixture;
using controltest::kDown;
using controltest::kUp;

class MoreControls : public ControlFixture {
protected:
    // The combo spans rows 200 to 220 and columns 10 to 110 of the dialog. Its text "start" is not
    // one of the items, so a test can tell an untouched text from a chosen one.
    ComboControlPane* MakeCombo() {
        const YPFObject image(0, controltest::kButton, 0);
        Rect r{200, 10, 220, 110};
        auto c = std::make_unique<ComboControlPane>(&image, &r);
        c->Attach(&recorder, 0, 1, 1);
        ComboControlPane* combo = Add(std::move(c));
        for (const char16_t* item : {u"aa", u"bb", u"cc"}) combo->AddItem(item);
        combo->SetText(u"start");
        return combo;
    }
    // Returns whether the press was handled; the result of the release is dropped.
    bool Click(int32_t y, int32_t x) {
        const bool handled = Mouse(kDown, y, x);
        Mouse(kUp, y, x);
        return handled;
    }
    bool KeyDown(uint8_t key, uint8_t modifiers = 0) {
        Event e(EventKind::KeyDown);
        e.key = key;
        e.modifiers = modifiers;
        return panes.Route(&e);
    }
    static constexpr int32_t kComboTop = kDialogTop + 200;
};

TEST_F(MoreControls, ComboListOpensAboveAndChoosing) {
    ComboControlPane* combo = MakeCombo();
    // The button: 20 x 10 at the right edge, centred.
    EXPECT_TRUE(Click(kComboTop + 10, kDialogLeft + 100));
    ComboListPane* list = combo->GetList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(combo->GetPressed(), ComboControlPane::kButtonPart);
    Rect r = list->GetRect();
    Point at;
    panes.GetAbsolutePosition(&at, list);
    EXPECT_EQ(at.y + r.Height(), kComboTop);           // the list ends at the combo's top
    // Three lines of 16 pixels and a border of 3 above and below: 54.
    EXPECT_EQ(r.Height(), 3 * 16 + 6);
    Rect first;
    list->GetPartRect(1, &first);
    EXPECT_EQ(first.bottom, r.bottom - 3);  // the first choice is the lowest line
    // The second choice.
    EXPECT_TRUE(Click(kComboTop - 3 - 16 - 5, kDialogLeft + 20));
    // The click was 24 pixels above the combo: 3 of border, 16 for the first choice and 5 into the
    // second, since the choices run upwards.
    EXPECT_EQ(combo->GetText(), u"bb");
    EXPECT_EQ(combo->GetList(), nullptr);
    EXPECT_EQ(combo->GetPressed(), -1);
    // Choosing from the list sends the recorder nothing.
    EXPECT_TRUE(recorder.heard.empty());
    Advance(20);  // the deferred delete
    // Clicking outside an open list closes it and keeps the text.
    Click(kComboTop + 10, kDialogLeft + 100);
    ASSERT_NE(combo->GetList(), nullptr);
    // The outside click counts as handled: the open list takes it in order to close.
    EXPECT_TRUE(Click(kDialogTop + 400, kDialogLeft + 400));
    EXPECT_EQ(combo->GetList(), nullptr);
    EXPECT_EQ(combo->GetText(), u"bb");
    Advance(20);
}

TEST_F(MoreControls, ComboEditing) {
    ComboControlPane* combo = MakeCombo();
    EXPECT_TRUE(Click(kComboTop + 10, kDialogLeft + 20));
    ASSERT_TRUE(combo->IsEditing());
    Event typed(EventKind::Character);
    typed.SetText(u"x");
    EXPECT_TRUE(panes.Route(&typed));
    // The typed character replaces "start" instead of being added to it.
    EXPECT_EQ(combo->GetEditor()->GetText(), u"x");
    // Esc (27) drops the edit and brings the old text back; Enter (13), further down, keeps the
    // new one.
    EXPECT_TRUE(KeyDown(27));
    EXPECT_FALSE(combo->IsEditing());
    EXPECT_EQ(combo->GetText(), u"start");
    Click(kComboTop + 10, kDialogLeft + 20);
    EXPECT_TRUE(panes.Route(&typed));
    EXPECT_TRUE(KeyDown(13));
    EXPECT_EQ(combo->GetText(), u"x");
    EXPECT_FALSE(KeyDown(13));  // no longer editing
}

TEST_F(MoreControls, ComboItemIndexes) {
    ComboControlPane* combo = MakeCombo();
    combo->InsertItemFirst(u"zz");
    combo->AddItem(u"bb");
    // Removes both copies: zz, aa, bb, cc, bb becomes zz, aa, cc. Negative indexes count from the
    // end, so -1 is cc and -3 is zz, and anything beyond either end gives an empty text.
    combo->RemoveItem(u"bb");
    struct Case {
        int32_t index;
        std::u16string item;
    } cases[] = {{0, u"zz"}, {2, u"cc"}, {-1, u"cc"}, {-3, u"zz"}, {3, u""}, {-4, u""}, {-100, u""}};
    for (const Case& c : cases) EXPECT_EQ(combo->GetItem(c.index), c.item) << c.index;
}

TEST_F(MoreControls, HotKeyBetweenTwoClicks) {
    Rect r{10, 10, 30, 110};
    auto c = std::make_unique<HotKeyControlPane>(&r);
    c->Attach(&recorder, 0, 1, 1);
    HotKeyControlPane* hot = Add(std::move(c));
    // Keys are ignored until a click starts the entry, and the second click ends it.
    EXPECT_FALSE(KeyDown(0x46, Modifier::Ctrl));
    EXPECT_TRUE(Click(kDialogTop + 15, kDialogLeft + 20));
    EXPECT_TRUE(KeyDown(0x11, Modifier::Ctrl));
    // Starts at a value that neither expected key equals, so the checks prove that GetHotKey wrote
    // it.
    uint8_t key = 9;
    uint8_t modifiers = 9;
    hot->GetHotKey(&key, &modifiers);
    EXPECT_EQ(key, 0);  // a modifier alone
    EXPECT_EQ(modifiers, Modifier::Ctrl);
    EXPECT_TRUE(KeyDown(0x46, Modifier::Ctrl));
    // Nothing is reported while keys are being tried; the message comes with the closing click.
    EXPECT_TRUE(recorder.heard.empty());
    EXPECT_TRUE(Click(kDialogTop + 15, kDialogLeft + 20));
    hot->GetHotKey(&key, &modifiers);
    EXPECT_EQ(key, 0x46);
    EXPECT_EQ(modifiers, Modifier::Ctrl);
    EXPECT_EQ(recorder.heard, (controltest::Log{"vc 0>0"}));
    // lastControl is a void pointer, so the control is cast to the base class first; the address
    // of a base can differ from that of the whole object.
    EXPECT_EQ(recorder.lastControl, static_cast<ControlPane*>(hot));
}

TEST_F(MoreControls, ItemSlotsDrawFilledThenEmpty) {
    const YPFObject image(0, controltest::kCheck, 0);
    Rect r{0, 0, 100, 12};
    ItemInfoSlotControlPane* slots = Add(std::make_unique<ItemInfoSlotControlPane>(&image, &r));
    slots->SetCount(5);
    slots->SetFilled(2);
    DrawPane(*slots);
    // Pixel takes y first, so the slots are sampled downwards, 12 pixels apart, in the middle of
    // each. Frame 1 is a filled slot and frame 0 an empty one.
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(Pixel(i * 12 + 6, 6), controltest::Colour(controltest::kCheck, i < 2 ? 1 : 0)) << i;
    // Row 66 is where a sixth slot would be; the pane reaches down to row 100, so it is the count
    // that ends the drawing.
    EXPECT_EQ(Pixel(5 * 12 + 6, 6), 0);
}

}  // namespace
