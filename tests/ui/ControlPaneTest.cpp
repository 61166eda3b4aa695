// The control base (bounds, enable state, tooltip) and the press-and-release controls: buttons,
// check boxes and radio groups, driven by mouse sequences through the pane manager.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/YPFState.h"
#include "tests/ui/ControlFixture.h"
#include "ui/controls/ButtonControlPane.h"
#include "ui/controls/CheckBoxControlPane.h"
#include "ui/controls/ControlPane.h"
#include "ui/controls/RadioGroupControlPane.h"

namespace controlpanetest {

namespace {

using namespace controltest;

// A control that logs the SetValue calls the bounds make.
class ValueLog : public ControlPane {
public:
    // Logs the raw argument before forwarding it. The call to the base class has to stay, because
    // the value checks read what the base stored.
    void SetValue(int32_t value) override {
        calls.push_back(value);
        ControlPane::SetValue(value);
    }
    std::vector<int32_t> calls;
};

// One call of SetMinimum or SetMaximum on a prepared control, with the bound and value it must
// leave and the exact SetValue calls it must make on the way.
struct BoundsCase {
    const char* name;
    // The value may lie outside the bounds: the case that starts at 70 with a maximum of 10 relies
    // on SetValue storing 70 unclamped.
    int32_t value, minimum, maximum;  // starting state, set directly
    bool setMinimum;                  // else SetMaximum
    int32_t argument;
    int32_t expectedBound, expectedValue;
    std::vector<int32_t> calls;
};

TEST(ControlBounds, MinimumAndMaximumFollowTheirRules) {
    // An empty call list means the value was not touched at all, not that it was set again to the
    // same number. For the last case, a maximum of -1 becomes 0, and the value 3 is then above it,
    // so exactly one SetValue(0) is expected.
    const BoundsCase cases[] = {
        {"NegativeMinimumIsZero", 3, 1, 10, true, -5, 0, 3, {}},
        {"MinimumAboveValueMovesIt", 3, 0, 10, true, 5, 5, 5, {5}},
        {"MaximumBelowValueMovesItFirst", 7, 0, 10, false, 2, 2, 2, {2}},
        {"SameMaximumDoesNothing", 70, 0, 10, false, 10, 10, 70, {}},
        {"NegativeMaximumIsZero", 3, 0, 10, false, -1, 0, 0, {0}},
    };
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(c.name);
        ValueLog control;
        // The bounds go in before the value, so that moving a bound during setup cannot disturb
        // the starting value of the case.
        control.SetMaximum(c.maximum);
        control.SetMinimum(c.minimum);
        control.SetValue(c.value);
        // The setup above runs through the same logging override, so its entries are dropped and
        // only the call under test is counted.
        control.calls.clear();
        if (c.setMinimum) {
            control.SetMinimum(c.argument);
            EXPECT_EQ(control.GetMinimum(), c.expectedBound);
        } else {
            control.SetMaximum(c.argument);
            EXPECT_EQ(control.GetMaximum(), c.expectedBound);
        }
        EXPECT_EQ(control.GetValue(), c.expectedValue);
        EXPECT_EQ(control.calls, c.calls);
    }
}

TEST(ControlEnable, TheFlagIsNormalisedAndThePreviousStateReturned) {
    ControlPane control;
    EXPECT_EQ(control.SetEnabled(1), 1u);
    EXPECT_EQ(control.IsEnabled(), 1u);
    EXPECT_EQ(control.SetEnabled(2), 1u);  // any non-zero flag means enabled: stays on
    EXPECT_EQ(control.IsEnabled(), 1u);
    EXPECT_EQ(control.SetEnabled(0), 1u);
    EXPECT_EQ(control.IsEnabled(), 0u);
    control.Disable();
    EXPECT_EQ(control.IsEnabled(), 0u);
    // Returns 0 because the Disable calls above left the control off; the flag 7 is then read back
    // as 1.
    EXPECT_EQ(control.SetEnabled(7), 0u);
    EXPECT_EQ(control.IsEnabled(), 1u);
    control.Disable();
    EXPECT_EQ(control.Enable(), 0u);
}

// The output buffer is sized by kToolTipCapacity, since GetToolTip is given no length to respect.
TEST(ControlToolTip, KeepsAtMost255CharactersAlwaysTerminated) {
    ControlPane control;
    char16_t out[ControlPane::kToolTipCapacity];
    // 255 is the longest text kept whole and 300 has to be cut, so both must read back as the same
    // 255 characters.
    for (size_t length : {255u, 300u}) {
        std::u16string text(length, u'q');
        control.SetToolTip(text.c_str());
        control.GetToolTip(out);
        EXPECT_EQ(std::u16string(out), std::u16string(255, u'q'));
    }
    // A null text empties the tooltip; the long text of the last round is still stored at this
    // point, so the check cannot pass by accident.
    control.SetToolTip(nullptr);
    control.GetToolTip(out);
    EXPECT_EQ(out[0], 0);
}

// One mouse step of a sequence: the event, where, and what the control should answer and show.
struct Step {
    uint8_t kind;
    int32_t y, x;
    bool handled;
    // The part held down after the step, or -1 when none is.
    int32_t pressed;
};

// A mouse sequence with its expected answers, and the complete list of notifications it may cause.
struct SequenceCase {
    const char* name;
    bool disabled;
    std::vector<Step> steps;
    Log heard;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// SequenceCase; failures then print the case name instead of the raw bytes of the struct.
void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

class Controls : public ControlFixture {
protected:
    // Runs the steps, checking each answer and pressed part, and returns what was heard.
    void Run(ControlPane& control, const std::vector<Step>& steps) {
        for (size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            const Step& s = steps[i];
            // A wheel step of 1 is passed with each event, so that wheel entries need no extra
            // field in Step.
            EXPECT_EQ(Mouse(s.kind, s.y, s.x, 1), s.handled);
            EXPECT_EQ(control.GetPressed(), s.pressed);
        }
    }

    // MakeRect takes left, top, right, bottom: 10, 10, 30, 20 is a box 20 wide and 10 high, the
    // size of the sprite's frames. With the dialog at (100, 100) it covers the screen area given
    // below.
    ButtonControlPane* AddButton() {
        Rect r;
        const YPFObject image{0, controltest::kButton, 0};
        auto* button = Add(std::make_unique<ButtonControlPane>(&image, &MakeRect(r, 10, 10, 30, 20)));
        button->Attach(&recorder, 0, 1, 1);
        return button;
    }
};

// The button sits at screen rows 110..119, columns 110..129.
constexpr int32_t kOnY = 115, kOnX = 115, kOffY = 150, kOffX = 150;

class ButtonSequences : public Controls, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(ButtonSequences, ProduceTheirNotifications) {
    const SequenceCase& c = GetParam();
    ButtonControlPane* button = AddButton();
    // Disabled before the first event, so even the opening move must pass the button by.
    if (c.disabled) button->Disable();
    Run(*button, c.steps);
    EXPECT_EQ(recorder.heard, c.heard);
    if (!c.heard.empty()) {
        // lastControl is an untyped pointer, so the button is converted to its ControlPane base
        // first: a base subobject may have a different address from the whole object.
        EXPECT_EQ(recorder.lastControl, static_cast<ControlPane*>(button));
    }
    // However the sequence ends, the press must not leave a focus pane behind.
    EXPECT_EQ(panes.GetFocusPane(), nullptr);
}

// A press keeps the mouse: moves and releases off the button are still handled, but only a release
// over it adds "cl 0". The right-button case shows the same: a right press off the button is
// refused while idle nowhere tested, yet handled during a left press, which stays at part 0 and
// still ends in a click. The second press of a double click arrives as its own event kind and must
// act like a plain press. Case names become test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Button, ButtonSequences,
    ::testing::Values(
        SequenceCase{"Click", false,
                     {{kMove, kOnY, kOnX, true, -1}, {kDown, kOnY, kOnX, true, 0}, {kUp, kOnY, kOnX, true, -1}},
                     {"ld", "cl 0"}},
        SequenceCase{"DragOffAndBack",
                     false,
                     {{kDown, kOnY, kOnX, true, 0},
                      {kMove, kOffY, kOffX, true, -1},
                      {kMove, kOnY, kOnX, true, 0},
                      {kUp, kOnY, kOnX, true, -1}},
                     {"ld", "cl 0"}},
        SequenceCase{"ReleaseOffTheButton",
                     false,
                     {{kDown, kOnY, kOnX, true, 0}, {kMove, kOffY, kOffX, true, -1}, {kUp, kOffY, kOffX, true, -1}},
                     {"ld"}},
        SequenceCase{"DoubleClick",
                     false,
                     {{kDown, kOnY, kOnX, true, 0},
                      {kUp, kOnY, kOnX, true, -1},
                      {kDouble, kOnY, kOnX, true, 0},
                      {kUp, kOnY, kOnX, true, -1}},
                     {"ld", "cl 0", "ld", "cl 0"}},
        SequenceCase{"RightButtonOnlyDuringAPressOrOverIt",
                     false,
                     {{kRightDown, kOnY, kOnX, false, -1},
                      {kRightUp, kOnY, kOnX, true, -1},
                      {kRightUp, kOffY, kOffX, false, -1},
                      {kDown, kOnY, kOnX, true, 0},
                      {kRightDown, kOffY, kOffX, true, 0},
                      {kUp, kOnY, kOnX, true, -1}},
                     {"ld", "cl 0"}},
        SequenceCase{"WheelOverIt", false, {{kWheel, kOnY, kOnX, true, -1}, {kWheel, kOffY, kOffX, false, -1}}, {}},
        SequenceCase{"DisabledIsNeverHit",
                     true,
                     {{kMove, kOnY, kOnX, false, -1}, {kDown, kOnY, kOnX, false, -1}, {kUp, kOnY, kOnX, false, -1}},
                     {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Frames 1, 2 and 3 are the hovered, pressed and disabled looks. Each has its own colour, for
// example 0x0800 + 0x21 * 2 = 0x0842 for frame 1, so one pixel tells which was drawn.
TEST_F(Controls, AHoveredButtonShowsItsToolTipAndHoverFrame) {
    ButtonControlPane* button = AddButton();
    button->SetToolTip(u"Go");
    Mouse(kMove, kOnY, kOnX);
    EXPECT_EQ(button->GetHoverPart(), 0);
    EXPECT_EQ(panes.GetToolTipOwner(), button);
    DrawPane(*button);
    EXPECT_EQ(Pixel(10, 10), controltest::Colour(controltest::kButton, 1));
    Mouse(kDown, kOnY, kOnX);
    DrawPane(*button);
    // The last pixel of the button: row 10 + 10 - 1 = 19, column 10 + 20 - 1 = 29. Pixel positions
    // are relative to the dialog, mouse positions to the screen.
    EXPECT_EQ(Pixel(19, 29), controltest::Colour(controltest::kButton, 2));
    Mouse(kUp, kOnY, kOnX);
    button->Disable();
    DrawPane(*button);
    EXPECT_EQ(Pixel(10, 10), controltest::Colour(controltest::kButton, 3));
}

// A sprite with four states gets a player, and the pressed look is then state 2 instead of frame 2
// picked directly.
TEST_F(Controls, AFourStateSpriteIsPlayedByItsStates) {
    Rect r;
    const YPFObject image{0, controltest::kFourStates, 0};
    auto* button = Add(std::make_unique<ButtonControlPane>(&image, &MakeRect(r, 10, 10, 30, 20)));
    ASSERT_NE(button->GetPlayer(), nullptr);
    button->SetPressed(0);
    DrawPane(*button);
    EXPECT_EQ(button->GetPlayer()->GetState(), 2);
    EXPECT_EQ(Pixel(10, 10), controltest::Colour(controltest::kFourStates, 2));
    const YPFObject plain{0, controltest::kButton, 0};
    // The new sprite has frames but no states, so the player must go and the button falls back to
    // plain image drawing.
    button->ReplaceImage(&plain, nullptr);
    EXPECT_EQ(button->GetPlayer(), nullptr);
    EXPECT_EQ(button->GetKind(), ButtonControlPane::kImage);
}

// A box over all frames would be 14 x 12 here because of frame 5; the expected 10 x 10 shows that
// frame 0 alone sets the size. The point becomes the origin, while the rectangle stays local and
// starts at (0, 0).
TEST_F(Controls, AButtonBuiltAtAPointTakesFrameZerosBox) {
    const YPFObject image{0, controltest::kRadio, 0};  // frame 5 is larger than frame 0
    const Point at{30, 40};
    ButtonControlPane button(&image, &at);
    EXPECT_EQ(button.GetOrigin(), at);
    EXPECT_EQ(button.GetRect(), (Rect{0, 0, 10, 10}));
}

TEST_F(Controls, TextButtonsCentreTheirCaptionInTheStateColour) {
    Rect r;
    auto* button = Add(std::make_unique<ButtonControlPane>(u"ab", &MakeRect(r, 0, 0, 40, 20)));
    char16_t text[4];
    // The limit counts characters without the terminator, so the buffer needs room for one more
    // than the limit.
    EXPECT_EQ(button->GetText(text, 1), 1);
    EXPECT_EQ(std::u16string(text), u"a");
    struct Look {
        int32_t pressed;
        bool enabled;
        Color colour;
    };
    for (const Look& look : {Look{-1, true, ButtonControlPane::kTextNormal}, Look{0, true, ButtonControlPane::kTextPressed},
                             Look{-1, false, ButtonControlPane::kTextDisabled}}) {
        button->SetEnabled(look.enabled);
        // Set in each round, -1 included, so that the press of the second look does not carry over
        // into the disabled one.
        button->SetPressed(look.pressed);
        DrawPane(*button);
        // Drawing leaves the caption's colour set on the canvas, which spares the test from
        // picking out glyph pixels.
        EXPECT_EQ(canvas->GetColor(), look.colour);
    }
    // Line height 16, text width 12: line top 10 - 8 = 2, baseline 18, glyph rows 5..7 of
    // the line; the text starts at 20 - 6 = 14.
    EXPECT_NE(Pixel(5, 14), 0);
    // The neighbours to the left and above must still be blank; together with the lit pixel they
    // fix the caption's corner at row 5, column 14.
    EXPECT_EQ(Pixel(5, 13), 0);
    EXPECT_EQ(Pixel(4, 14), 0);
}

struct CheckCase {
    const char* name;
    std::vector<Step> steps;
    Log heard;
    int32_t value;
};

// The value is read inside the notification, not after it, because an observer reacting to the
// click must already see the new state.
TEST_F(Controls, CheckBoxFlipsBeforeTheClickIsHeard) {
    const CheckCase cases[] = {
        {"Click", {{kDown, kOnY, kOnX, true, 0}, {kUp, kOnY, kOnX, true, -1}}, {"ld", "cl 0 value 1"}, 1},
        {"DragOffNoFlip", {{kDown, kOnY, kOnX, true, 0}, {kMove, kOffY, kOffX, true, -1}, {kUp, kOffY, kOffX, true, -1}},
         {"ld"}, 0},
        {"TwoClicks",
         {{kDown, kOnY, kOnX, true, 0}, {kUp, kOnY, kOnX, true, -1}, {kDouble, kOnY, kOnX, true, 0}, {kUp, kOnY, kOnX, true, -1}},
         {"ld", "cl 0 value 1", "ld", "cl 0 value 0"}, 0},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rect r;
        const YPFObject image{0, controltest::kCheck, 0};
        // The box lives for one round only and is registered by hand instead of through Add, so
        // the next round's box takes the same place with a fresh value of 0.
        CheckBoxControlPane box(&image, &MakeRect(r, 10, 10, 22, 22));
        box.Register(&MakeRect(r, 10, 10, 22, 22), nullptr, &dialog, 2);
        box.Attach(&recorder, 0, 1, 1);
        recorder.heard.clear();
        // Appends the value to the line just recorded: two clicks give "cl 0 value 1" and then "cl
        // 0 value 0".
        recorder.hook = [&box, this](SubjectObserver*, Message* m) {
            if (m->code == ControlPane::kClicked) recorder.heard.back() += " value " + std::to_string(box.GetValue());
        };
        Run(box, c.steps);
        EXPECT_EQ(recorder.heard, c.heard);
        EXPECT_EQ(box.GetValue(), c.value);
    }
}

// The frame is the look (0 normal, 1 hovered, 2 pressed, 3 disabled) plus 4 when checked: hovered
// and checked is 1 + 4 = 5.
TEST_F(Controls, CheckBoxFramesFollowStateAndValue) {
    Rect r;
    const YPFObject image{0, controltest::kCheck, 0};
    auto* box = Add(std::make_unique<CheckBoxControlPane>(&image, &MakeRect(r, 10, 10, 22, 22)));
    EXPECT_EQ(box->GetMaximum(), 1);
    EXPECT_EQ(box->CurrentFrame(), 0);
    Mouse(kMove, 112, 112);
    EXPECT_EQ(box->CurrentFrame(), 1);
    box->SetValue(1);
    EXPECT_EQ(box->CurrentFrame(), 5);
    box->SetPressed(0);
    EXPECT_EQ(box->CurrentFrame(), 6);
    // Disabled wins over the hover and press set above, giving 3 + 4 = 7.
    box->Disable();
    EXPECT_EQ(box->CurrentFrame(), 7);
    DrawPane(*box);
    EXPECT_EQ(Pixel(11, 11), controltest::Colour(controltest::kCheck, 7));
}

// A group of three radio items side by side at x 0, 20, 40 (items 10 x 10; item 1's frame 5 is
// 14 x 12) in a group at (10, 10) of the dialog: item i covers screen columns 110 + 20 i.
class Radio : public Controls {
protected:
    RadioGroupControlPane* AddGroup() {
        Rect r;
        auto* group = Add(std::make_unique<RadioGroupControlPane>(&MakeRect(r, 10, 10, 80, 30)));
        const YPFObject image{0, controltest::kRadio, 0};
        // Items are placed by top and left within the group, so item 1 starts 20 columns in.
        for (int32_t i = 0; i < 3; ++i) group->AddItem(&image, 0, 20 * i);
        group->Attach(&recorder, 0, 1, 1);
        return group;
    }
    // Two pixels inside item i: dialog 100 + group 10 + 2, so item 1 is aimed at with column 132.
    static int32_t ItemX(int32_t i) { return 112 + 20 * i; }
};

struct RadioCase {
    const char* name;
    uint32_t allowNone;
    int32_t startValue;
    // Items count from 0 but parts from 1: clicking item 2 is heard as "cl 3" and leaves the value
    // 2.
    std::vector<int32_t> clicks;  // items clicked in turn (press and release on it)
    Log heard;
    int32_t value;
};

TEST_F(Radio, ClicksSelectItemsAndAllowNoneClearsTheSelection) {
    // The second click on a selected item is heard in the same way whether it keeps or clears the
    // selection; only the final value, 2 or -1, tells the two apart.
    const RadioCase cases[] = {
        {"SelectsTheClickedItem", 0, 0, {2}, {"ld", "cl 3"}, 2},
        {"ClickOnTheSelectedStays", 0, 0, {2, 2}, {"ld", "cl 3", "ld", "cl 3"}, 2},
        {"AllowNoneClears", 1, 0, {2, 2}, {"ld", "cl 3", "ld", "cl 3"}, -1},
        {"AllowNoneSelectsAgain", 1, -1, {1}, {"ld", "cl 2"}, 1},
    };
    for (const RadioCase& c : cases) {
        SCOPED_TRACE(c.name);
        RadioGroupControlPane* group = AddGroup();
        EXPECT_EQ(group->GetMaximum(), 2);
        group->SetAllowNone(c.allowNone);
        // -1 stands for no selection, so allowing none lowers the minimum to it.
        EXPECT_EQ(group->GetMinimum(), c.allowNone ? -1 : 0);
        group->SetValue(c.startValue);
        // Drops whatever the setup or an earlier case recorded, since the recorder is shared by
        // all rounds.
        recorder.heard.clear();
        for (int32_t item : c.clicks) {
            EXPECT_TRUE(Mouse(kDown, 115, ItemX(item)));
            EXPECT_EQ(group->GetPressed(), item + 1);
            EXPECT_TRUE(Mouse(kUp, 115, ItemX(item)));
        }
        EXPECT_EQ(recorder.heard, c.heard);
        EXPECT_EQ(group->GetValue(), c.value);
        // The fixture keeps the group alive until the test ends, so it is taken out of the dialog
        // here; otherwise it would share its place with the next round's group.
        group->Unregister();
    }
}

// The press belongs to item 1 (part 2) until the release. Over item 2 nothing counts as pressed
// and item 1 shows its normal frame, and coming back presses it again. A release over item 2 is
// handled but selects neither item.
TEST_F(Radio, PressedFollowsTheCapturedItemAndAReleaseElsewhereIsNoClick) {
    RadioGroupControlPane* group = AddGroup();
    Mouse(kDown, 115, ItemX(1));
    EXPECT_TRUE(Mouse(kMove, 115, ItemX(2)));
    EXPECT_EQ(group->GetPressed(), -1);
    EXPECT_EQ(group->ItemFrame(1), 0);
    Mouse(kMove, 115, ItemX(1));
    EXPECT_EQ(group->GetPressed(), 2);
    Mouse(kMove, 115, ItemX(2));
    EXPECT_TRUE(Mouse(kUp, 115, ItemX(2)));
    EXPECT_EQ(recorder.heard, (Log{"ld"}));
    EXPECT_EQ(group->GetValue(), 0);
    EXPECT_EQ(panes.GetFocusPane(), nullptr);
    // Between the items nothing is hit.
    EXPECT_FALSE(Mouse(kMove, 115, 125));
    // Column 125 is 15 into the group: item 0 reaches 14 columns with its largest frame, and item
    // 1 starts at 20.
    EXPECT_FALSE(Mouse(kDown, 115, 125));
}

// Item 0 starts out selected. A click on it would change nothing, so the move is handled but no
// hover is shown. Once none is allowed, a click could clear it, and it hovers with frame 4 + 1 =
// 5.
TEST_F(Radio, HoverSkipsTheSelectedItemUnlessNoneIsAllowed) {
    RadioGroupControlPane* group = AddGroup();
    group->SetItemToolTip(1, u"second");
    EXPECT_TRUE(Mouse(kMove, 115, ItemX(0)));
    EXPECT_EQ(panes.GetHoverPane(), nullptr);
    EXPECT_TRUE(Mouse(kMove, 115, ItemX(1)));
    EXPECT_EQ(group->GetHoverPart(), 2);
    // The text belongs to item 1, but the group is the pane that owns the tooltip.
    EXPECT_EQ(panes.GetToolTipOwner(), group);
    EXPECT_EQ(group->ItemFrame(1), 1);
    EXPECT_EQ(group->ItemFrame(0), 4);
    group->SetAllowNone(1);
    Mouse(kMove, 115, ItemX(0));
    EXPECT_EQ(group->GetHoverPart(), 1);
    EXPECT_EQ(group->ItemFrame(0), 5);
}

// With none no longer allowed, -1 falls below the new minimum 0 and is raised to it; a real
// selection such as 2 must survive the same switch.
TEST_F(Radio, TurningAllowNoneOffWithNothingSelectedSelectsTheFirst) {
    RadioGroupControlPane* group = AddGroup();
    group->SetAllowNone(1);
    group->SetValue(-1);
    group->SetAllowNone(0);
    EXPECT_EQ(group->GetMinimum(), 0);
    EXPECT_EQ(group->GetValue(), 0);
    group->SetAllowNone(1);
    group->SetValue(2);
    group->SetAllowNone(0);
    EXPECT_EQ(group->GetValue(), 2);
}

TEST_F(Radio, AnItemIsHitOverItsLargestFrameAndDrawnByTheTable) {
    RadioGroupControlPane* group = AddGroup();
    Rect item;
    group->GetItemRect(1, &item);
    // Top, left, bottom, right: the height 12 and width 14 come from frame 5, although the item is
    // normally drawn 10 x 10.
    EXPECT_EQ(item, (Rect{0, 20, 12, 34}));
    // The later items move down one index but keep their places, so the new item 0 is still at
    // column 20.
    group->RemoveItem(0);
    EXPECT_EQ(group->GetMaximum(), 1);
    group->GetItemRect(0, &item);
    EXPECT_EQ(item.left, 20);
    group->SetValue(1);
    DrawPane(*group);
    // The remaining items are drawn at dialog columns 10 + 20 = 30 and 10 + 40 = 50; the second is
    // selected and so uses the frames from 4 on.
    EXPECT_EQ(Pixel(10, 30), controltest::Colour(controltest::kRadio, 0));
    EXPECT_EQ(Pixel(10, 50), controltest::Colour(controltest::kRadio, 4));
    group->Disable();
    // Column 132 is over the remaining item 0, so it is the disabled state that refuses the move,
    // not a gap.
    EXPECT_FALSE(Mouse(kMove, 115, ItemX(1)));
    DrawPane(*group);
    EXPECT_EQ(Pixel(10, 30), controltest::Colour(controltest::kRadio, 3));
    EXPECT_EQ(Pixel(10, 50), controltest::Colour(controltest::kRadio, 7));
}

}  // namespace

}  // namespace controlpanetest
