// The scrollable pane with a list-like content (rows of 20 pixels), the scrollable control that
// hosts one, and the pane scroller.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Canvas.h"
#include "tests/ui/ControlFixture.h"
#include "tests/ui/RecordingPane.h"
#include "ui/controls/ScrollPane.h"
#include "ui/controls/ScrollableControlPane.h"
#include "ui/controls/ScrollablePane.h"

namespace scrollablepanetest {

namespace {

using namespace controltest;

// One scroll position stands for one row, so the view's top lies this many pixels higher per
// position: position 20 puts it at -400.
constexpr int32_t kRow = 20;

Rect ParentRect(const Pane& pane) {
    Rect r;
    pane.GetParentRect(&r);
    return r;
}

// Rows of 20 pixels as the list template lays them out: the top row follows from the view's
// distance above the content area. It captures the mouse while pressed, like a list.
class Rows : public ScrollablePane {
public:
    // The flag behind deleted must outlive the pane, because the destructor writes through it. The
    // 0 passed to the base leaves out the horizontal bar, which is why the overrides below answer
    // 0 for horizontal requests.
    Rows(int32_t count, uint32_t hasVertical = 1, bool* deleted = nullptr)
        : ScrollablePane(0, hasVertical), count(count), deleted_(deleted) {}
    ~Rows() override {
        if (deleted_) *deleted_ = true;
    }

    // Integer division drops a partly visible row: an area 300 high gives 15. The area follows the
    // pane's rectangle and bars, so the result changes with them.
    int32_t Visible() {
        Rect area;
        GetContentArea(&area);
        return area.Height() / kRow;
    }
    // The last position puts the last row at the area's bottom edge: 50 - 15 = 35. When all rows
    // fit, the difference is zero or negative and max makes it 0, so nothing scrolls.
    int16_t GetScrollRange(uint32_t horizontal) override {
        return static_cast<int16_t>(horizontal ? 0 : std::max(0, count - Visible()));
    }
    // Reads the position back from the geometry instead of a stored number: with the area's top at
    // 0 and the view's at -100 it is 100 / 20 = 5.
    int16_t GetScrollPosFromContent(uint32_t horizontal) override {
        Rect area;
        GetContentArea(&area);
        return static_cast<int16_t>(horizontal ? 0 : (area.top - GetViewRect().top) / kRow);
    }
    int16_t PosToPixels(uint32_t horizontal, int16_t position) override {
        return static_cast<int16_t>(horizontal ? 0 : position * kRow);
    }
    void GetContentSize(Extent* out) override { *out = Extent{count * kRow, 50}; }
    // Old minus new, because the content moves against the position: going from 10 to 7 gives +60
    // and moves the view down. Point takes the vertical part first.
    void GetScrollDelta(Point* out, uint32_t horizontal, int16_t oldPosition, int16_t newPosition) override {
        *out = horizontal ? Point{} : Point{(oldPosition - newPosition) * kRow, 0};
    }
    // One row less than fits, so a page step keeps a row of the previous page in sight.
    int16_t GetPageSize(uint32_t) override { return static_cast<int16_t>(Visible() - 1); }
    // Logs kind@row,column before acting, so the tests see what reached the content and in which
    // coordinates. A press focuses the content part and a release gives it up. The wheel is
    // answered with false, which leaves it to the pane to scroll.
    bool OnContentMouse(Event* event) override {
        seen.push_back(std::to_string(event->kind) + "@" + std::to_string(event->y) + "," + std::to_string(event->x));
        if (event->kind == EventKind::LeftButtonDown) SetFocus(kContentPart);
        if (event->kind == EventKind::LeftButtonUp) SetFocus(-1);
        return event->kind != EventKind::Wheel;
    }
    // Fills the view's full height, 1000 pixels for 50 rows in an area of 300. Keeping that inside
    // the area is the pane's clipping at work, which the drawing test relies on.
    void DrawContent(int32_t top, int32_t left) override {
        Rect view = GetViewRect();
        Rect::Offset(view, left, top);
        Canvas::GetCurrent()->SetColor(Color{0, 0, 255, 255});
        Canvas::GetCurrent()->FillRect(&view);
    }

    int32_t count;
    std::vector<std::string> seen;

private:
    bool* deleted_;
};

class Scrolling : public ControlFixture {
protected:
    // A pane 300 x 100 at (10, 10) of the dialog with the test sprite's vertical bar (16 wide):
    // its content area is (0, 0, 300, 84), 15 rows.
    Rows* AddRows(int32_t count, uint32_t hasVertical = 1) {
        auto rows = std::make_unique<Rows>(count, hasVertical);
        const YPFObject bar{0, controltest::kScroll, 0};
        rows->SetBarImages(nullptr, &bar);
        Rect r;
        Rows* raw = Add(std::move(rows));
        // Add has already registered the pane, so it is taken out and put back with an explicit
        // rectangle. MakeRect takes left, top, right, bottom, while a braced Rect takes top, left,
        // bottom, right: this one is 100 wide and 300 high.
        raw->Unregister();
        raw->Register(&MakeRect(r, 10, 10, 110, 310), nullptr, &dialog, 2);
        // Comes after Register because the range depends on the visible rows, and those depend on
        // the rectangle just given.
        raw->UpdateScrollBars();
        raw->Attach(&recorder, 0, 1, 1);
        return raw;
    }
    static std::pair<int32_t, int32_t> View(const Rows& rows) {
        return {rows.GetViewRect().top, rows.GetViewRect().bottom};
    }
};

TEST_F(Scrolling, LayoutGivesTheBarsTheirEdges) {
    Rows* rows = AddRows(50);
    Rect area;
    rows->GetContentArea(&area);
    EXPECT_EQ(area, (Rect{0, 0, 300, 84}));
    Rect bar;
    // Index 0 is the vertical bar and 1 the horizontal one. The vertical bar takes the right 16
    // columns, 84 to 100, and the bar that was not asked for stays unregistered.
    rows->GetBar(0)->GetParentRect(&bar);
    EXPECT_EQ(bar, (Rect{0, 84, 300, 100}));
    EXPECT_TRUE(rows->GetBar(0)->IsRegistered());
    EXPECT_FALSE(rows->GetBar(1)->IsRegistered());
    EXPECT_EQ(panes.GetParentPane(rows->GetBar(0)), rows);

    ScrollablePane twoBars(1, 1);
    const YPFObject sprite{0, controltest::kScroll, 0};
    twoBars.SetBarImages(nullptr, &sprite);
    Rect r;
    // With both bars the area loses 16 on each axis, leaving 284 rows and 84 columns. The vertical
    // bar stops at row 284 and the horizontal one at column 84, so the corner belongs to neither.
    twoBars.SetPosition(&MakeRect(r, 0, 0, 100, 300));
    twoBars.GetContentArea(&area);
    EXPECT_EQ(area, (Rect{0, 0, 284, 84}));
    twoBars.GetBar(1)->GetParentRect(&bar);
    EXPECT_EQ(bar, (Rect{284, 0, 300, 84}));
    twoBars.GetBar(0)->GetParentRect(&bar);
    EXPECT_EQ(bar, (Rect{0, 84, 284, 100}));
}

TEST_F(Scrolling, TheViewRectFollowsContentAndPosition) {
    Rows* small = AddRows(5);
    // The view keeps the content's own height of 100 and is not stretched to the 300 of the area.
    EXPECT_EQ(View(*small), (std::pair{0, 100}));
    EXPECT_EQ(small->GetScrollMaximum(0), 0);

    Rows* large = AddRows(50);
    EXPECT_EQ(large->GetScrollMaximum(0), 35);
    large->ScrollTo(20, 0);
    EXPECT_EQ(large->GetScrollPos(0), 20);
    EXPECT_EQ(View(*large), (std::pair{-400, 600}));

    // Shrinking while scrolled near the end pins the content's bottom to the area's.
    large->count = 20;
    // Changing count tells the pane nothing; this call measures again. The content is now 400 high
    // and at -400 would lie wholly above the area, so its top moves to 300 - 400 = -100, which
    // reads back as position 5.
    large->UpdateScrollBars();
    EXPECT_EQ(large->GetScrollMaximum(0), 5);
    EXPECT_EQ(View(*large), (std::pair{-100, 300}));
    EXPECT_EQ(large->GetScrollPos(0), 5);
}

TEST_F(Scrolling, ARequestAboveTheMaximumAppliesTheMaximum) {
    Rows* rows = AddRows(45);
    EXPECT_EQ(rows->GetScrollMaximum(0), 30);
    rows->SetScrollPos(0, 0, 50);
    EXPECT_EQ(rows->GetScrollPos(0), 30);
    // 30 rows up is -600, and 900 pixels of content then end at 300, exactly the area's bottom.
    EXPECT_EQ(View(*rows), (std::pair{-600, 300}));
}

TEST_F(Scrolling, TheBarsRequestsAndPagesMoveTheContent) {
    Rows* rows = AddRows(50);
    // The bar's forward arrow: screen rows 394..409, columns 194..209.
    Mouse(kMove, 400, 200);
    Mouse(kDown, 400, 200);
    EXPECT_EQ(rows->GetScrollPos(0), 1);
    EXPECT_EQ(recorder.heard, (Log{"ld"}));  // the bar's press, passed on
    Mouse(kUp, 400, 200);
    // A page forward (below the thumb) steps by 15 - 1 rows.
    Mouse(kMove, 380, 200);
    Mouse(kDown, 380, 200);
    EXPECT_EQ(rows->GetScrollPos(0), 15);
    EXPECT_EQ(View(*rows), (std::pair{-300, 700}));
    Mouse(kUp, 380, 200);
}

struct WheelCase {
    const char* name;
    int32_t count;
    uint32_t hasVertical;
    // The expected position is start minus steps, held between 0 and the maximum: 34 + 3 = 37
    // becomes 35, and 2 - 3 becomes 0.
    int16_t start;
    int32_t steps;
    int16_t position;
    bool handled;
};

TEST_F(Scrolling, TheWheelScrollsByStepsWithinTheRange) {
    const WheelCase cases[] = {
        {"AwayFromTheUser", 50, 1, 10, 3, 7, true},
        {"TowardsTheUserLimited", 50, 1, 34, -3, 35, true},
        {"AwayLimitedAtZero", 50, 1, 2, 3, 0, true},
        {"NoVerticalBarLeavesItToTheContent", 50, 0, 0, 3, 0, false},
    };
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rows* rows = AddRows(c.count, c.hasVertical);
        rows->ScrollTo(c.start, 0);
        // Taken after ScrollTo, so the difference below is the wheel's alone: 10 to 7 moves the
        // view by +60, while the limited 34 to 35 moves it by -20 and not -60.
        const std::pair<int32_t, int32_t> before = View(*rows);
        EXPECT_EQ(Mouse(kWheel, 150, 150, c.steps), c.handled);
        EXPECT_EQ(rows->GetScrollPos(0), c.position);
        EXPECT_EQ(View(*rows).first - before.first, (c.start - c.position) * kRow);
        EXPECT_EQ(rows->seen.back(), "7@40,40");  // the content saw it first, in its own coordinates
        // Takes this pane away before the next case registers another one on the same rectangle.
        rows->Unregister();
    }
}

TEST_F(Scrolling, ClicksInTheContentAreToldAndOutsideItAreNot) {
    Rows* rows = AddRows(50);
    Mouse(kMove, 150, 150);
    EXPECT_TRUE(Mouse(kDown, 150, 150));
    EXPECT_TRUE(Mouse(kUp, 150, 150));
    EXPECT_EQ(recorder.heard, (Log{"ld", "cl 1"}));
    EXPECT_EQ(rows->seen, (std::vector<std::string>{"0@40,40", "1@40,40", "3@40,40"}));
    recorder.heard.clear();
    // Column 200 lies on the bar. With a range of 0 the bar refuses the press, and the listener
    // hears nothing either.
    rows->SetScrollMaximum(0, 0);  // the bar takes nothing now
    EXPECT_FALSE(Mouse(kDown, 150, 200));
    EXPECT_EQ(recorder.heard, Log{});
    EXPECT_FALSE(Mouse(EventKind::RightButtonDown, 150, 150));  // not while the content is not held
}

TEST_F(Scrolling, ContentIsDrawnInsideItsArea) {
    Rows* rows = AddRows(50);
    DrawPane(*rows);
    EXPECT_NE(Pixel(15, 15), 0);
    EXPECT_EQ(Pixel(15, 95), 0);   // the bar's column: not the content's
    // The clip rectangle must be back at the full canvas after drawing, or whatever is drawn next
    // would be cut to the content area.
    EXPECT_EQ(canvas->GetClipRect(), (Rect{0, 0, 240, 320}));
}

class ScrollableControls : public ControlFixture {
protected:
    ScrollableControlPane* AddControl() {
        Rect r;
        const YPFObject bar{0, controltest::kScroll, 0};
        auto* control = Add(std::make_unique<ScrollableControlPane>(&bar, &MakeRect(r, 10, 10, 110, 310)));
        control->Attach(&recorder, 0, 1, 1);
        return control;
    }
};

TEST_F(ScrollableControls, ForwardersWithoutAPaneDoNothing) {
    ScrollableControlPane* control = AddControl();
    // Without a pane the values have nowhere to go and are not kept for later, so the getters
    // still answer 0.
    control->SetScrollMaximum(5, 0);
    control->SetScrollPosition(3, 0);
    control->ScrollTo(2, 0);
    control->UpdateScrollBars();
    EXPECT_EQ(control->GetScrollMaximum(0), 0);
    EXPECT_EQ(control->GetScrollPos(0), 0);
    EXPECT_EQ(control->IsFocusable(), 1u);
    Mouse(kMove, 150, 150);
    EXPECT_FALSE(Mouse(kDown, 150, 150));
}

TEST_F(ScrollableControls, TheHostedPaneCoversTheControlAndItsClicksAreTheControls) {
    ScrollableControlPane* control = AddControl();
    bool firstDeleted = false;
    auto* first = new Rows(50, 1, &firstDeleted);
    control->SetPane(first);
    // SetPane owns its pane and deletes the one it replaces. Passing the current pane again must
    // not count as a replacement, or the control would delete the pane it is to keep.
    control->SetPane(first);
    EXPECT_FALSE(firstDeleted);
    auto* rows = new Rows(50);
    control->SetPane(rows);
    EXPECT_TRUE(firstDeleted);
        EXPECT_EQ(rows->GetRect(), (Rect{0, 0, 300, 100}));
    EXPECT_EQ(panes.GetParentPane(rows), control);
    EXPECT_EQ(rows->GetBarWidthValue(), 16);
    rows->UpdateScrollBars();

    Mouse(kMove, 150, 150);
    Mouse(kDown, 150, 150);
    Mouse(kUp, 150, 150);
    EXPECT_EQ(recorder.heard, (Log{"ld", "cl 1"}));
    EXPECT_EQ(recorder.lastControl, static_cast<ControlPane*>(control));

    // SetScrollPosition moves only the bar; ScrollTo moves the content.
    control->SetScrollPosition(4, 0);
    EXPECT_EQ(control->GetScrollPos(0), 4);
    EXPECT_EQ(rows->GetViewRect().top, 0);
    // The move is worked out from the bar's position, 4, and not from where the content lies. The
    // top therefore goes from 0 to -40, not to the -120 that six rows would make.
    control->ScrollTo(6, 0);
    EXPECT_EQ(rows->GetViewRect().top, -40);  // moved by (4 - 6) rows
    control->Unregister();
    EXPECT_FALSE(rows->IsRegistered());
}

TEST_F(ScrollableControls, APaneSetBeforeRegistrationFollowsTheControl) {
    Rect r;
    const YPFObject bar{0, controltest::kScroll, 0};
    auto control = std::make_unique<ScrollableControlPane>(&bar, &MakeRect(r, 10, 10, 110, 310));
    auto* rows = new Rows(50);
    control->SetPane(rows);
    EXPECT_FALSE(rows->IsRegistered());
    ScrollableControlPane* raw = Add(std::move(control));
    EXPECT_TRUE(rows->IsRegistered());
    EXPECT_EQ(ParentRect(*rows), (Rect{0, 0, 300, 100}));
    EXPECT_TRUE(rows->GetBar(0)->IsRegistered());
    // The test never calls UpdateScrollBars: the maximum of 50 - 15 = 35 is there because
    // registering the control had the pane measured.
    EXPECT_EQ(raw->GetScrollMaximum(0), 35);
}

class PaneScroller : public ControlFixture {
protected:
    // 200 high and 120 wide at (10, 10) of the dialog.
    PaneScrollerControlPane* Make() {
        Rect r;
        const YPFObject bar{0, controltest::kScroll, 0};
        scroller = std::make_unique<PaneScrollerControlPane>(&bar, &MakeRect(r, 10, 10, 130, 210));
        return scroller.get();
    }
    uitest::RecordingPane* Stack(int32_t height) {
        // The name is taken from the count before AddPane raises it, so the third pane is p2 in
        // the log.
        auto* pane = new uitest::RecordingPane(log, "p" + std::to_string(scroller->GetPaneCount()));
        Rect r;
        pane->SetPosition(&MakeRect(r, 0, 0, scroller->GetPaneWidth(), height));
        scroller->AddPane(pane);
        made.push_back(pane);
        return pane;
    }
    // Tops are relative to the scroller, so a pane scrolled out above it reports a negative
    // number.
    std::vector<int32_t> Tops() const {
        std::vector<int32_t> tops;
        for (int32_t i = 0; i < scroller->GetPaneCount(); ++i) {
            Rect r;
            scroller->GetPane(i)->GetParentRect(&r);
            tops.push_back(r.top);
        }
        return tops;
    }

    uitest::Log log;
    std::vector<Pane*> made;
    std::unique_ptr<PaneScrollerControlPane> scroller;
};

TEST_F(PaneScroller, StacksPanesAndFollowsTheNewest) {
    Make()->SetSpacing(4);
    const Rect at = ParentRect(*scroller);
    scroller->Register(&at, nullptr, &dialog, 2);
    EXPECT_EQ(scroller->GetScrollBarWidth(), 16);
    EXPECT_EQ(scroller->GetPaneWidth(), 104);
    struct Added {
        int32_t height, content, maximum, position;
        std::vector<int32_t> tops;
    };
    // Spacing counts between panes: 80 + 4 + 80 = 164, still below the 200 in view. The third pane
    // makes 248, so the maximum is 48 and the scroller goes there. The last one starts at 252;
    // being taller than the view, it is shown from its top instead of at the maximum of 352.
    const Added steps[] = {
        {80, 80, 0, 0, {0}},
        {80, 164, 0, 0, {0, 84}},
        {80, 248, 48, 48, {-48, 36, 120}},
        {300, 552, 352, 252, {-252, -168, -84, 0}},  // the new pane's top at the view's top
    };
    for (const Added& s : steps) {
        SCOPED_TRACE(s.content);
        Stack(s.height);
        EXPECT_EQ(scroller->GetContentHeight(), s.content);
        EXPECT_EQ(scroller->GetBar()->GetMaximum(), s.maximum);
        EXPECT_EQ(scroller->GetBar()->GetPosition(), s.position);
        EXPECT_EQ(Tops(), s.tops);
    }
    scroller->RemoveAllPanes();
    EXPECT_EQ(scroller->GetContentHeight(), 0);
    EXPECT_EQ(scroller->GetBar()->GetMaximum(), 0);
    // The panes were forgotten, not deleted: the test deletes them.
    for (Pane* pane : made) delete pane;
}

TEST_F(PaneScroller, TheWheelMovesOnePixelAStepWithinTheRange) {
    struct WheelCase {
        int32_t start, steps, position;
    };
    Make();
    Rect at;
    scroller->Register(&MakeRect(at, 10, 10, 130, 210), nullptr, &dialog, 2);
    Stack(212);  // maximum 12
    // Positions are pixels here. 10 + 3 = 13 is held at 212 - 200 = 12, and the lone pane's top is
    // the negated position.
    for (const WheelCase& c : {WheelCase{10, -3, 12}, WheelCase{2, 3, 0}, WheelCase{6, 2, 4}}) {
        scroller->ScrollTo(c.start);
        EXPECT_TRUE(Mouse(kWheel, 150, 150, c.steps));
        EXPECT_EQ(scroller->GetBar()->GetPosition(), c.position);
        EXPECT_EQ(Tops(), std::vector<int32_t>{-c.position});
    }
}

TEST_F(PaneScroller, FilledBeforeItIsRegisteredThenShownDrawnAndScrolled) {
    Make()->SetSpacing(4);
    uitest::RecordingPane* first = Stack(80);
    Stack(80);
    Stack(80);
    EXPECT_FALSE(first->IsRegistered());
    // Adding scrolls to the newest pane even before registration, so the tops already include the
    // 48 pixels.
    EXPECT_EQ(Tops(), (std::vector<int32_t>{-48, 36, 120}));
    Rect at;
    scroller->Register(&MakeRect(at, 10, 10, 130, 210), nullptr, &dialog, 2);
    for (Pane* pane : made) {
        EXPECT_TRUE(pane->IsRegistered());
        EXPECT_EQ(panes.GetParentPane(pane), scroller.get());
    }
    EXPECT_TRUE(scroller->GetBar()->IsRegistered());
    Point where;
    panes.GetAbsolutePosition(&where, first);
    EXPECT_EQ(where, (Point{110 - 48, 110}));
    panes.GetLayer(2).Draw();
    // The scroller starts at screen row 110 and p2 lies 120 below that, hence 230.
    EXPECT_NE(std::find(log.begin(), log.end(), "p2 d230,110"), log.end());
    // A page from the bar (below its thumb) is the visible height, limited to the range.
    scroller->ScrollTo(0);
    // Column 220 is on the bar, which covers 214 to 229. A page of 200 exceeds the range of 48, so
    // one press reaches the end.
    Mouse(kMove, 250, 220);
    Mouse(kDown, 250, 220);
    Mouse(kUp, 250, 220);
    EXPECT_EQ(scroller->GetBar()->GetPosition(), 48);
    EXPECT_EQ(Tops(), (std::vector<int32_t>{-48, 36, 120}));
    Mouse(kMove, 150, 220);  // page back, above the thumb
    Mouse(kDown, 150, 220);
    Mouse(kUp, 150, 220);
    EXPECT_EQ(scroller->GetBar()->GetPosition(), 0);
    EXPECT_EQ(Tops(), (std::vector<int32_t>{0, 84, 168}));
    scroller->Unregister();
    EXPECT_FALSE(first->IsRegistered());
    EXPECT_FALSE(scroller->GetBar()->IsRegistered());
}

}  // namespace

}  // namespace scrollablepanetest
