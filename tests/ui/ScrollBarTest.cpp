// The scroll bar: part rects (sprite and flat, enabled, disabled, without range, a track
// shorter than the thumb), requests from arrows, pages and the thumb against the pane manager's
// clock, and its drawing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/ui/ControlFixture.h"
#include "ui/controls/ScrollPane.h"

namespace scrollbartest {

namespace {

using namespace controltest;


// The bar only asks for a new position and leaves applying it to its observer. The hook plays that
// part here, so a test that clears it sees requests without movement.
class ScrollBars : public ControlFixture {
protected:
    // A bar at (10, 10) of the dialog, `length` long: its screen origin is (110, 110). The
    // recorder applies every request.
    ScrollPane* AddBar(uint32_t horizontal, int32_t length, bool flat = false) {
        auto bar = std::make_unique<ScrollPane>(horizontal);
        // A bar without an image is the flat kind.
        if (flat) bar->SetImage(nullptr);
        Rect r;
        if (horizontal) {
            bar->SetPosition(&MakeRect(r, 10, 10, 10 + length, 26));
        } else {
            bar->SetPosition(&MakeRect(r, 10, 10, 26, 10 + length));
        }
        // The fixture takes ownership; the raw pointer serves the test and the hook.
        ScrollPane* raw = Add(std::move(bar));
        raw->Attach(&recorder, 0, 1, 1);
        // The recorder has one hook, so adding another bar replaces it and requests are then
        // applied to the newest bar.
        recorder.hook = [raw](SubjectObserver*, Message* m) {
            int32_t position = 0;
            if (m->code == ScrollPane::kScroll && m->GetInt32(u"NewValue", &position))
                raw->SetPosition(static_cast<int16_t>(position));
        };
        return raw;
    }
    // A part the bar does not have comes back as an empty rect, which the table writes as {}.
    static Rect PartRect(const ScrollPane& bar, int32_t part) {
        Rect r;
        bar.GetPartRect(part, &r);
        return r;
    }
};

// The parts run along the bar: back arrow, page back, thumb, page forward, forward arrow. Rects
// are top, left, bottom, right in the bar's own coordinates.
struct PartCase {
    const char* name;
    uint32_t horizontal;
    bool flat;
    int32_t length;
    int16_t maximum, position;
    bool enabled;
    std::vector<Rect> parts;  // parts 1 to 5
};

// The thumb's start is the track's start plus travel * position / maximum. For the sprite bar of
// 116 the travel is 116 - 2 * 16 - 20 = 64, so position 1 of 4 gives 16 + 16 = 32; for the flat
// bar it is 72, so 2 of 4 gives 18 + 36 = 54. With a length of 50 only 18 rows lie between the
// arrows, too few for the thumb, which shrinks to nothing in the middle at 25.
TEST_F(ScrollBars, PartRectsForEveryKindOfBar) {
    // Sprite: arrows 16 x 16, thumb 14 x 20, track 12 wide; the bar is 16 wide (cx 8).
    const PartCase cases[] = {
        {"SpriteVertical", 0, false, 116, 4, 1, true,
         {{0, 0, 16, 16}, {16, 2, 32, 14}, {32, 1, 52, 15}, {52, 2, 100, 14}, {100, 0, 116, 16}}},
        {"SpriteVerticalAtTheEnd", 0, false, 116, 4, 4, true,
         {{0, 0, 16, 16}, {16, 2, 80, 14}, {80, 1, 100, 15}, {100, 2, 100, 14}, {100, 0, 116, 16}}},
        {"SpriteTrackShorterThanTheThumb", 0, false, 50, 2, 1, true,
         {{0, 0, 16, 16}, {16, 2, 25, 14}, {25, 1, 25, 15}, {25, 2, 34, 14}, {34, 0, 50, 16}}},
        {"SpriteDisabled", 0, false, 116, 4, 1, false, {{}, {}, {}, {}, {}}},
        {"SpriteWithoutRange", 0, false, 116, 0, 0, true, {{}, {}, {}, {}, {}}},
        {"SpriteHorizontalHasNoParts", 1, false, 116, 4, 1, true, {{}, {}, {}, {}, {}}},
        // Flat: arrows 15, track inset 18, thumb 8, travel length - 44.
        {"FlatVertical", 0, true, 116, 4, 2, true,
         {{0, 0, 15, 16}, {18, 0, 54, 16}, {54, 0, 62, 16}, {62, 0, 98, 16}, {101, 0, 116, 16}}},
        {"FlatHorizontal", 1, true, 116, 4, 2, true,
         {{0, 0, 16, 15}, {0, 18, 16, 54}, {0, 54, 16, 62}, {0, 62, 16, 98}, {0, 101, 16, 116}}},
        {"FlatWithoutRange", 0, true, 116, 0, 0, true, {{0, 0, 15, 16}, {}, {18, 0, 98, 16}, {}, {101, 0, 116, 16}}},
        {"FlatDisabled", 0, true, 116, 4, 2, false, {{0, 0, 15, 16}, {}, {18, 0, 98, 16}, {}, {101, 0, 116, 16}}},
    };
    for (const PartCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollPane* bar = AddBar(c.horizontal, c.length, c.flat);
        bar->SetMaximum(c.maximum);
        bar->SetPosition(c.position);
        if (!c.enabled) bar->Disable();
        for (int32_t part = 1; part <= 5; ++part) EXPECT_EQ(PartRect(*bar, part), c.parts[part - 1]) << "part " << part;
        // The numbers just outside 1 to 5 must give an empty rect too.
        EXPECT_EQ(PartRect(*bar, 0), Rect{});
        EXPECT_EQ(PartRect(*bar, 6), Rect{});
        // This depends on being enabled and having a range, not on the rects: the horizontal
        // sprite bar reports 5 without any, and a disabled flat one -1 although it has some.
        EXPECT_EQ(bar->GetLastPart(), c.enabled && c.maximum > 0 ? 5 : -1);
    }
}

TEST_F(ScrollBars, TheSpriteSetsTheBarsThickness) {
    ScrollPane vertical(0);
    Rect r;
    vertical.SetPosition(&MakeRect(r, 0, 0, 40, 100));
    // Setting the image again makes the bar take its thickness from the frames: the width of 40
    // becomes 16 and the length of 100 stays.
    vertical.SetImage(vertical.GetImage());
    EXPECT_EQ(vertical.GetRect(), (Rect{0, 0, 100, 16}));
    ScrollPane horizontal(1);
    horizontal.SetPosition(&MakeRect(r, 0, 0, 100, 3));
    horizontal.SetImage(horizontal.GetImage());
    EXPECT_EQ(horizontal.GetRect(), (Rect{0, 0, 20, 100}));  // the thumb is the highest frame
}

TEST_F(ScrollBars, MaximumIsLimitedAndLowersThePosition) {
    ScrollPane bar(0);
    bar.SetMaximum(static_cast<int16_t>(-3));
    EXPECT_EQ(bar.GetMaximum(), 0);
    bar.SetMaximum(32000);
    EXPECT_EQ(bar.GetMaximum(), 30000);
    bar.SetPosition(12);
    bar.SetMaximum(5);
    EXPECT_EQ(bar.GetPosition(), 5);
    bar.Disable();
    EXPECT_FALSE(bar.IsActive());
    EXPECT_EQ(bar.Enable(), 0u);
    EXPECT_TRUE(bar.IsActive());
}

// The press requests one step at once, the next follows after 200 ms and further ones every 30 ms.
// Each request starts from the position the hook has applied.
TEST_F(ScrollBars, HoldingTheForwardArrowRequestsOnAndOn) {
    ScrollPane* bar = AddBar(0, 116);
    bar->SetMaximum(3);
    Mouse(kMove, 220, 115);  // forward arrow: rows 210..225
    EXPECT_TRUE(Mouse(kDown, 220, 115));
    EXPECT_EQ(recorder.heard, (Log{"ld", "sc 0>1"}));
    EXPECT_EQ(bar->GetPressed(), ScrollPane::kForwardArrow);
    Advance(199);
    EXPECT_EQ(recorder.heard.size(), 2u);
    Advance(1);
    Advance(30);
    // The position is already at the maximum of 3, so this interval adds no request.
    Advance(30);
    EXPECT_EQ(recorder.heard, (Log{"ld", "sc 0>1", "sc 1>2", "sc 2>3"}));
    EXPECT_TRUE(Mouse(kUp, 220, 115));
    EXPECT_EQ(bar->GetPressed(), -1);
    EXPECT_EQ(panes.GetTimerCount(), 0u);
}

// The bar does not know how far a page is: it asks its observer, logged as cu, and limits the
// result to 0 and the maximum. From 4, a step of 10 back gives 0 and not -6, and 30 forward gives
// 20 and not 34.
TEST_F(ScrollBars, PagesAskTheObserverForTheirStep) {
    struct PageCase {
        const char* name;
        int32_t answer;  // -1: no answer
        int32_t y;       // screen row of the press
        Log heard;
    };
    // Maximum 20, position 4: thumb top 16 + 4 * 64 / 20 = 28, screen rows 138..157.
    const PageCase cases[] = {
        {"Back", 10, 130, {"ld", "cu", "sc 4>0"}},
        {"Forward", 10, 180, {"ld", "cu", "sc 4>14"}},
        {"ForwardLimited", 30, 180, {"ld", "cu", "sc 4>20"}},
        {"NoAnswerNoStep", -1, 180, {"ld", "cu"}},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollPane* bar = AddBar(0, 116);
        bar->SetMaximum(20);
        bar->SetPosition(4);
        recorder.pageStep = c.answer;
        // The recorder is shared by the rows, so entries of the row before have to go.
        recorder.heard.clear();
        Mouse(kMove, c.y, 115);
        Mouse(kDown, c.y, 115);
        EXPECT_EQ(recorder.heard, c.heard);
        Mouse(kUp, c.y, 115);
        // The next row puts its bar in the same place, so this one must not be there to take the
        // mouse.
        bar->Unregister();
    }
}

TEST_F(ScrollBars, DraggingTheThumbBeyondTheEndRequestsTheMaximum) {
    ScrollPane* bar = AddBar(0, 116);
    bar->SetMaximum(40);
    // The thumb is taken 4 rows below its top at 126, and that offset is kept during the drag.
    Mouse(kMove, 130, 115);  // thumb rows 126..145
    Mouse(kDown, 130, 115);
    EXPECT_EQ(recorder.heard, Log{"ld"});  // the thumb stays where it was taken
    Mouse(kMove, 500, 115);
    Advance(200);
    EXPECT_EQ(recorder.heard, (Log{"ld", "sc 0>40"}));
    Mouse(kMove, 150, 115);  // thumb top 150 - 110 - 4 = 36: (36 - 16) * 40 / 64 = 12.5
    Advance(30);
    // The fraction is cut off, so 12.5 is requested as 12.
    EXPECT_EQ(recorder.heard.back(), "sc 40>12");
    Mouse(kUp, 150, 115);
}

// The travel is 30 - 44 = -14, so no position can be worked out from the mouse. The thumb is
// pressed through PressPart, as there is none on the screen to hit.
TEST_F(ScrollBars, AThumbWithoutRoomRequestsNothing) {
    // A flat bar 30 long: the track has no room for the thumb.
    ScrollPane* bar = AddBar(0, 30, true);
    bar->SetMaximum(5);
    bar->SetPosition(2);
    Mouse(kMove, 300, 115);
    bar->PressPart(ScrollPane::kThumb, 20, 5);
    Advance(200);
    EXPECT_EQ(recorder.heard, Log{});
    bar->Release();
    EXPECT_EQ(panes.GetFocusPane(), nullptr);
}

// Two bars that offer nothing to press: one with a maximum of 0, and a horizontal sprite bar,
// which has no parts even with a range.
TEST_F(ScrollBars, WithoutRangeTheBarTakesNothingAndDrawsNothing) {
    ScrollPane* bar = AddBar(0, 116);
    EXPECT_FALSE(Mouse(kMove, 115, 115));
    EXPECT_FALSE(Mouse(kDown, 115, 115));
    DrawPane(*bar);
    EXPECT_EQ(Pixel(15, 15), 0);
    ScrollPane* horizontal = AddBar(1, 116);
    horizontal->SetMaximum(3);
    EXPECT_FALSE(Mouse(kDown, 115, 115));
    DrawPane(*horizontal);
    EXPECT_EQ(Pixel(15, 15), 0);
}

TEST_F(ScrollBars, DrawsCapsTrackArrowsAndThumb) {
    ScrollPane* bar = AddBar(0, 116);
    bar->SetMaximum(4);
    bar->SetPosition(1);
    recorder.hook = nullptr;  // the requests are not applied: the thumb stays
    Mouse(kMove, 220, 115);
    Mouse(kDown, 220, 115);
    DrawPane(*bar);
    const uint32_t e = controltest::kScroll;
    // Pixels are counted from the dialog's corner, so the bar's own coordinates are moved by 10
    // both ways: its thumb at row 32 shows at 42.
    EXPECT_EQ(Pixel(10, 10), Colour(e, 3));  // the back arrow covers the top cap
    EXPECT_EQ(Pixel(120, 10), Colour(e, 6));  // forward arrow, pressed
    EXPECT_EQ(Pixel(30, 12), Colour(e, 2));   // track, columns 12..23
    EXPECT_EQ(Pixel(30, 11), 0);
    EXPECT_EQ(Pixel(45, 11), Colour(e, 7));   // thumb rows 42..61, columns 11..24
    EXPECT_EQ(Pixel(70, 12), Colour(e, 2));
}

// The colours are compared with each other and with the empty 0 and not with fixed values, so the
// test does not depend on the pixel format.
TEST_F(ScrollBars, TheFlatBarIsRedArrowsAndAGreenThumb) {
    ScrollPane* bar = AddBar(0, 116, true);
    bar->SetMaximum(4);
    bar->SetPosition(2);
    DrawPane(*bar);
    const uint16_t red = Pixel(12, 12);
    const uint16_t green = Pixel(66, 12);  // thumb rows 54..61 of the bar
    EXPECT_NE(red, 0);
    EXPECT_NE(green, 0);
    EXPECT_NE(red, green);
    EXPECT_EQ(Pixel(120, 25), red);
    EXPECT_EQ(Pixel(40, 12), 0);  // the page areas are not drawn
}

}  // namespace

}  // namespace scrollbartest
