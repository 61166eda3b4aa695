// The slider (parts, arrows with their repeat on the pane manager's clock, the thumb drag, the
// final notice, drawing), the bar graph's positions and the progress bar.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/ui/ControlFixture.h"
#include "ui/controls/BarGraphControlPane.h"
#include "ui/controls/SliderControlPane.h"

namespace slidertest {

namespace {

using namespace controltest;

// Shares the kind field with the mouse event kinds, so it must differ from each kind given to
// Mouse, or RunTimed would move the clock instead of sending that event.
constexpr uint8_t kWait = 200;  // advance the clock by `ms`

// One step of a timed sequence and what it adds to the observer's log.
struct TimedStep {
    uint8_t kind;
    int32_t y, x;  // for kWait: x is the number of milliseconds
    // The whole log expected from this step alone; an empty list means the step must be silent.
    Log adds;
};

class Sliders : public ControlFixture {
protected:
    // A slider 100 wide and 12 high at (10, 10) of the dialog: screen rows 110..121; the
    // decrease arrow covers columns 110..119, the increase arrow 200..209.
    SliderControlPane* AddSlider(int32_t width = 100) {
        Rect r;
        const YPFObject image{0, controltest::kSlider, 0};
        // MakeRect takes left, top, right, bottom, while a braced Rect lists top, left, bottom,
        // right. Add takes ownership and returns a plain pointer.
        auto* slider = Add(std::make_unique<SliderControlPane>(&image, &MakeRect(r, 10, 10, 10 + width, 22)));
        slider->SetMaximum(10);
        slider->Attach(&recorder, 0, 1, 1);
        return slider;
    }

    // Plays the steps on one slider, so each starts from the state the last one left. In the log
    // "ld" tells of a press and "vc a>b" of a value going from a to b, with f1 on the notice sent
    // at release and f0 on those before it.
    void RunTimed(const std::vector<TimedStep>& steps) {
        for (size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            recorder.heard.clear();
            const TimedStep& s = steps[i];
            if (s.kind == kWait) {
                Advance(static_cast<uint32_t>(s.x));
            } else {
                Mouse(s.kind, s.y, s.x);
            }
            EXPECT_EQ(recorder.heard, s.adds);
        }
    }
};

TEST_F(Sliders, PartRectsFollowTheSpriteAndTheValue) {
    SliderControlPane* slider = AddSlider();
    slider->SetValue(3);
    Rect r;
    slider->GetPartRect(SliderControlPane::kDecrease, &r);
    EXPECT_EQ(r, (Rect{1, 0, 11, 10}));
    slider->GetPartRect(SliderControlPane::kIncrease, &r);
    EXPECT_EQ(r, (Rect{1, 90, 11, 100}));
    // travel (100 - 10) - 8 - 10 = 72: 3 * 72 / 10 = 21 after the arrow.
    slider->GetPartRect(SliderControlPane::kThumb, &r);
    // 216 / 10 truncates to 21, so the thumb starts at 10 + 21 = 31 and, being 8 wide, ends at 39.
    EXPECT_EQ(r, (Rect{0, 31, 12, 39}));
    // A maximum of 0 leaves no range to place the thumb in, so its rectangle must come back empty.
    slider->SetMaximum(0);
    slider->GetPartRect(SliderControlPane::kThumb, &r);
    EXPECT_EQ(r, Rect{});
    slider->GetPartRect(7, &r);
    EXPECT_EQ(r, Rect{});
    EXPECT_EQ(slider->GetLastPart(), 3);
    slider->Disable();
    EXPECT_EQ(slider->GetLastPart(), -1);
}

// The press itself steps from 3 to 2. The first repeat comes 200 ms later, hence the silent 199
// and the step on the next millisecond, and further ones follow every 30 ms. The release reports
// the value once more, even though it did not change.
TEST_F(Sliders, HoldingAnArrowStepsAtOnceThenRepeats) {
    SliderControlPane* slider = AddSlider();
    slider->SetValue(3);
    RunTimed({
        {kMove, 115, 112, {}},
        {kDown, 115, 112, {"ld", "vc 3>2 f0"}},
        {kWait, 0, 199, {}},
        {kWait, 0, 1, {"vc 2>1 f0"}},
        {kWait, 0, 30, {"vc 1>0 f0"}},
        {kWait, 0, 30, {}},  // at the minimum
        {kUp, 115, 112, {"vc 0>0 f1"}},
        {kWait, 0, 100, {}},  // the repeat ended with the release
    });
    EXPECT_EQ(slider->GetPressed(), -1);
    EXPECT_EQ(panes.GetFocusPane(), nullptr);
}

// Leaving the arrow holds back the steps but not the timer: the 200 ms pass in silence, and once
// the mouse is back the next step is only 30 ms away. The arrow stays pressed throughout.
TEST_F(Sliders, TheRepeatPausesOffTheArrow) {
    SliderControlPane* slider = AddSlider();
    RunTimed({
        {kMove, 115, 205, {}},
        {kDown, 115, 205, {"ld", "vc 0>1 f0"}},
        {kMove, 150, 205, {}},
        {kWait, 0, 200, {}},
        {kMove, 115, 205, {}},
        {kWait, 0, 30, {"vc 1>2 f0"}},
    });
    EXPECT_EQ(slider->GetPressed(), SliderControlPane::kIncrease);
}

TEST_F(Sliders, AtTheMaximumOnlyTheFinalNoticeComes) {
    SliderControlPane* slider = AddSlider();
    slider->SetValue(10);
    // 260 ms cover the first delay of 200 and two repeats of 30, none of which may report a change
    // at the limit.
    RunTimed({{kMove, 115, 205, {}}, {kDown, 115, 205, {"ld"}}, {kWait, 0, 260, {}}, {kUp, 115, 205, {"vc 10>10 f1"}}});
}

// Mouse moves alone report nothing; the value is taken from the mouse position when the timer
// fires, after 200 ms and then after 30. Positions beyond either end are limited to 10 and 0.
TEST_F(Sliders, TheThumbFollowsTheMouseAndStopsAtTheEnds) {
    SliderControlPane* slider = AddSlider();
    slider->SetValue(5);  // thumb at 10 + 36 = 46: screen columns 156..163
    RunTimed({
        {kMove, 115, 158, {}},
        {kDown, 115, 158, {"ld"}},
        {kMove, 115, 400, {}},
        {kWait, 0, 200, {"vc 5>10 f0"}},
        {kMove, 115, 0, {}},
        {kWait, 0, 30, {"vc 10>0 f0"}},
        {kUp, 115, 0, {"vc 0>0 f1"}},
    });
    // The grab point inside the thumb, y first: row 115 - 110 = 5 and column 158 - 156 = 2.
    EXPECT_EQ(slider->GetDragOffset(), (Point{5, 2}));
}

// At value 0 the thumb covers screen columns 120..127, so column 170 lies between it and the
// increase arrow at 200. No part is pressed, and therefore the release sends no final notice.
TEST_F(Sliders, APressOnTheBareTrackOnlyTellsOfThePress) {
    SliderControlPane* slider = AddSlider();
    RunTimed({{kMove, 115, 170, {}}, {kDown, 115, 170, {"ld"}}, {kWait, 0, 300, {}}, {kUp, 115, 170, {}}});
    EXPECT_EQ(panes.GetFocusPane(), nullptr);
    EXPECT_EQ(slider->GetValue(), 0);
}

TEST_F(Sliders, AThumbWithoutRoomChangesNothing) {
    // 20 wide: the arrows alone fill it, the thumb would travel -8 pixels.
    SliderControlPane* slider = AddSlider(20);
    slider->SetValue(4);
    Mouse(kMove, 115, 300);
    // Names the thumb directly, because the arrows cover the full width here. The clock then
    // reaches the first timer step, where a drag towards column 300 would otherwise change the
    // value.
    slider->PressPart(SliderControlPane::kThumb, 5, 12);
    Advance(200);
    EXPECT_EQ(slider->GetValue(), 4);
    EXPECT_EQ(recorder.heard, Log{});
}

// Pixel takes the row first and counts from the dialog's corner, so the slider begins at (10, 10).
// Row 20 lies below the track but inside the thumb, which keeps the two apart.
TEST_F(Sliders, DrawsArrowsTrackAndThumbByState) {
    SliderControlPane* slider = AddSlider();
    slider->SetValue(5);
    DrawPane(*slider);
    EXPECT_EQ(Pixel(15, 12), Colour(controltest::kSlider, 2));   // decrease, normal
    EXPECT_EQ(Pixel(15, 105), Colour(controltest::kSlider, 6));  // increase, normal
    EXPECT_EQ(Pixel(12, 25), Colour(controltest::kSlider, 0));   // track, rows 10..15
    EXPECT_EQ(Pixel(17, 25), 0);
    EXPECT_EQ(Pixel(20, 58), Colour(controltest::kSlider, 10));  // thumb
    slider->SetPressed(SliderControlPane::kThumb);
    DrawPane(*slider);
    EXPECT_EQ(Pixel(20, 58), Colour(controltest::kSlider, 12));
    // The thumb is still set as pressed from above, yet the disabled frame 13 is expected rather
    // than 12.
    slider->Disable();
    DrawPane(*slider);
    EXPECT_EQ(Pixel(15, 12), Colour(controltest::kSlider, 5));
    EXPECT_EQ(Pixel(12, 25), Colour(controltest::kSlider, 1));
    EXPECT_EQ(Pixel(20, 58), Colour(controltest::kSlider, 13));
    slider->SetMaximum(0);
    DrawPane(*slider);
    EXPECT_EQ(Pixel(20, 58), 0);  // no thumb without a range
}

struct BarCase {
    const char* name;
    int32_t height, width;
    int32_t minimum, maximum, value;
    bool drawn;
    // Where the full-size image is placed, y first; a negative x pushes its left part out of view.
    // Checked only when drawn is true.
    Point at;
};

// The image slides in by the filled share: 50 of 100 over 100 columns gives x = 50 - 100 = -50,
// and a third of 90 rows gives y = 90 - 30 = 60. The share is truncated before the subtraction, so
// 100 - 33 gives 67, not 66.
TEST_F(Sliders, BarGraphRevealsFrameZeroFromOneSide) {
    const BarCase cases[] = {
        {"HorizontalHalf", 20, 100, 0, 100, 50, true, {0, -50}},
        {"HorizontalFull", 20, 100, 0, 100, 100, true, {0, 0}},
        {"VerticalThird", 90, 20, 0, 3, 1, true, {60, 0}},
        {"TruncatedQuotient", 100, 10, 0, 3, 1, true, {67, 0}},  // 100 - 33.3
        {"ValueLimitedToTheBounds", 20, 100, 10, 20, 99, true, {0, 0}},
        {"MaximumZero", 20, 100, 0, 0, 0, false, {}},
        {"EmptyRange", 20, 100, 5, 5, 5, false, {}},
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rect r;
        const YPFObject image{0, controltest::kBar, 0};
        BarGraphControlPane bar(&image, &MakeRect(r, 0, 0, c.width, c.height));
        bar.SetMaximum(c.maximum);
        bar.SetMinimum(c.minimum);
        // Set after both bounds, since the value is limited to them: 99 within 10..20 becomes 20,
        // a full bar.
        bar.SetValue(c.value);
        Point at;
        EXPECT_EQ(bar.GetBarPosition(&at), c.drawn);
        if (c.drawn) {
            EXPECT_EQ(at, c.at);
        }
    }
}

TEST_F(Sliders, BarGraphDrawsAndKeepsItsToolTip) {
    Rect r;
    const YPFObject image{0, controltest::kBar, 0};
    auto* bar = Add(std::make_unique<BarGraphControlPane>(&image, &MakeRect(r, 10, 10, 110, 30)));
    bar->SetMaximum(100);
    bar->SetValue(50);
    bar->Disable();
    EXPECT_EQ(bar->GetLastPart(), 0);  // still hit while disabled
    DrawPane(*bar);
    // With x = -50 the image covers columns -40..59 of the dialog, so column 60 is the first empty
    // one.
    EXPECT_EQ(Pixel(15, 10), Colour(controltest::kBar, 0));  // the image's right half
    EXPECT_EQ(Pixel(15, 60), 0);
}

// A negative minimum is raised to 0, and the two calls add up from there: 0 + 7 - 2 = 5.
TEST(ProgressBar, BoundsFollowTheControlRulesAndAdvanceAdds) {
    Rect r;
    ProgressBarControlPane bar(&MakeRect(r, 0, 0, 10, 10), -4, 50);
    EXPECT_EQ(bar.GetMinimum(), 0);
    EXPECT_EQ(bar.GetMaximum(), 50);
    bar.Advance(7);
    bar.Advance(-2);
    EXPECT_EQ(bar.GetValue(), 5);
}

}  // namespace

}  // namespace slidertest
