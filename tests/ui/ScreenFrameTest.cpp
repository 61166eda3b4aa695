// The frame tick draws the layers into the screen between BeginFrame and Present, so the window
// shows each frame; nothing is drawn while the application is inactive.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "app/Application.h"
#include "graphics/Canvas.h"
#include "graphics/Image.h"
#include "graphics/ImagePool.h"
#include "graphics/PixelMode.h"
#include "graphics/Screen.h"
#include "platform/Window.h"
#include "tests/support/DisplayRig.h"
#include "tests/support/TempDir.h"
#include "ui/core/Pane.h"
#include "ui/core/PaneMan.h"

namespace {

class ClockedApp : public Application {
public:
    ClockedApp() : Application(nullptr, u"Zemko", u"Morvai") {}
    void SetClock(uint32_t ms) { elapsed_ = ms; }
};

// Fills a red square and records the canvas it drew into.
class SquarePane : public Pane {
public:
    void Draw(int32_t, int32_t) override {
        ++draws;
        current = Canvas::GetCurrent();
        Rect r;
        current->SetColor(Color{255, 0, 0, 255});
        current->FillRect(&MakeRect(r, 10, 20, 30, 40));
    }
    int draws = 0;
    Canvas* current = nullptr;
};

class ScreenFrame : public ::testing::Test {
protected:
    void SetUp() override {
        rig_.Unscale();
        // One draw a frame, as a whole.
        rig_.GetScreen().SetPartialFrames(false);
        Rect r;
        pane_.Register(&MakeRect(r, 0, 0, 800, 600), nullptr, nullptr, 1);
    }

    testsupport::IsolatedXdg xdg_;
    ClockedApp app_;
    testsupport::DisplayRig rig_;
    PaneMan panes_;
    SquarePane pane_;
};

TEST_F(ScreenFrame, ADueFrameIsDrawnIntoTheScreenAndShown) {
    app_.SetActive(true);
    rig_.GetScreen().SetClearEachFrame(true);
    panes_.Tick();
    EXPECT_EQ(pane_.draws, 1);
    EXPECT_EQ(pane_.current, &rig_.GetScreen());
    const std::vector<uint32_t> shown = rig_.ReadBack();
    EXPECT_EQ(shown[25 * 800 + 15], 0xFFFF0000u);
    EXPECT_EQ(shown[25 * 800 + 35], 0xFF000000u);
    EXPECT_EQ(shown[45 * 800 + 15], 0xFF000000u);
}

TEST_F(ScreenFrame, NothingIsDrawnWhileInactive) {
    app_.SetActive(false);
    panes_.Tick();
    EXPECT_EQ(pane_.draws, 0);
}

// Where no window manager minimises the inactive window, another window may cover it and go:
// the window shows its last frame again, still drawing nothing.
TEST_F(ScreenFrame, AnInactiveWindowThatLostItsPictureShowsTheLastFrameAgain) {
    app_.SetActive(true);
    rig_.GetScreen().SetClearEachFrame(true);
    panes_.Tick();
    ASSERT_EQ(pane_.draws, 1);
    app_.SetActive(false);
    rig_.GetWindow().Show();  // shown again: black
    ASSERT_EQ(rig_.ReadBack()[25 * 800 + 15], 0xFF000000u);
    ASSERT_TRUE(rig_.GetScreen().NeedsFrame());
    app_.SetClock(PaneMan::kFrameInterval);
    panes_.Tick();
    EXPECT_EQ(pane_.draws, 1);
    EXPECT_EQ(rig_.ReadBack()[25 * 800 + 15], 0xFFFF0000u);
    EXPECT_FALSE(rig_.GetScreen().NeedsFrame());
}

// Paints nothing, but may say it paints every pixel of the screen.
class ClaimingPane : public Pane {
public:
    bool PaintsWhole(int32_t top, int32_t left, const Rect& area) const override {
        return claims && top == 0 && left == 0 && area == Rect{0, 0, 600, 800};
    }
    bool claims = false;
};

// The frame is cleared first unless a shown pane, wholly over the screen, says it paints every
// pixel; what lay there before then stays where the pane paints nothing.
TEST_F(ScreenFrame, TheFrameIsClearedUnlessAShownPaneOverTheWholeScreenPaintsEveryPixel) {
    struct Case {
        const char* name;
        bool claims;
        Rect rect;
        bool shown;
        bool cleared;
    };
    const Case cases[] = {
        {"claims, over the screen", true, Rect{0, 0, 600, 800}, true, false},
        {"says nothing", false, Rect{0, 0, 600, 800}, true, true},
        {"claims, short of the right edge", true, Rect{0, 0, 600, 799}, true, true},
        {"claims, hidden", true, Rect{0, 0, 600, 800}, false, true},
    };
    Screen& screen = rig_.GetScreen();
    screen.SetClearEachFrame(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClaimingPane claiming;
        claiming.claims = c.claims;
        claiming.Register(&c.rect, nullptr, nullptr, 0);
        claiming.Show(c.shown);
        uint16_t* pixels = screen.Lock();
        ASSERT_NE(pixels, nullptr);
        std::fill_n(pixels, static_cast<size_t>(screen.GetStride()) * 600, uint16_t{0xFFFF});
        screen.Unlock();
        ASSERT_TRUE(panes_.RedrawAll());
        pixels = screen.Lock();
        // Beside the square the other pane fills.
        EXPECT_EQ(pixels[500 * screen.GetStride() + 700], c.cleared ? 0 : 0xFFFF);
        screen.Unlock();
        claiming.Unregister();
    }
}

// Fills the whole screen in a colour of its own each frame; while it foretells, each frame
// tells the screen the next one changes mostly too, as the world's moving view does.
class ChangingPane : public Pane {
public:
    void Draw(int32_t, int32_t) override {
        ++draws;
        Canvas* canvas = Canvas::GetCurrent();
        canvas->SetColor(Color{static_cast<uint8_t>(frame * 8), static_cast<uint8_t>(frame * 3), 40, 255});
        Rect r;
        canvas->FillRect(&MakeRect(r, 0, 0, 800, 600));
        if (foretells) rig->GetScreen().ForetellMostlyChanged();
    }
    testsupport::DisplayRig* rig = nullptr;
    int frame = 0;
    int draws = 0;
    bool foretells = false;
};

// A record finds a frame mostly changed; while each next frame is foretold so, frames are drawn
// whole without a record, with a record checked at most every kLongestForetoldRun frames; the
// first frame not foretold is recorded at once. Every frame reaches the window whole.
TEST_F(ScreenFrame, ForetoldChangesAreDrawnWithoutRecordsUntilTheyEnd) {
    app_.SetActive(true);
    Screen& screen = rig_.GetScreen();
    screen.SetPartialFrames(true);
    pane_.Unregister();
    ChangingPane changing;
    changing.rig = &rig_;
    changing.foretells = true;
    const Rect whole{0, 0, 600, 800};
    changing.Register(&whole, nullptr, nullptr, 0);
    // Recorded frames draw twice: the record, then the frame.
    std::vector<int> recorded;
    const auto frame = [&](int number) {
        changing.frame = number;
        changing.draws = 0;
        ASSERT_TRUE(panes_.RedrawAll());
        if (changing.draws == 2) recorded.push_back(number);
        ASSERT_EQ(rig_.ReadBack(), testsupport::Widened(screen.GetPixels(), screen.GetStride(), 800, 600, IsRgb555()));
    };
    constexpr int kRun = Screen::kLongestForetoldRun;
    for (int number = 0; number < kRun + 10; ++number) frame(number);
    // The first frame (nothing to compare with), the one that finds the change; after the run
    // the one not comparable (the run drew frames no record describes) and the one compared.
    EXPECT_EQ(recorded, (std::vector<int>{0, 1, kRun + 2, kRun + 3}));
    recorded.clear();
    changing.foretells = false;
    frame(kRun + 10);  // still foretold by the frame before
    frame(kRun + 11);
    EXPECT_EQ(recorded, std::vector<int>{kRun + 11});
}

// Says it paints every pixel of its own rectangle, drawn where its origin lies.
class OpaquePane : public Pane {
public:
    bool PaintsWhole(int32_t top, int32_t left, const Rect& area) const override {
        const Rect& own = GetRect();
        return Rect::Covers(Rect{top, left, top + own.Height(), left + own.Width()}, area);
    }
};

// What panes drawn after a given one paint whole: each as a frame draws it, clipped to its
// parents, in drawing order; nothing drawn before it (a lower layer, an earlier sibling), hidden
// or not claiming; its own children count, and so does every later layer.
TEST_F(ScreenFrame, ThePanesDrawnAfterAPaneTellWhatTheyPaintWhole) {
    Rect r;
    OpaquePane below, earlier, after, child, hidden, parent, clipped;
    ClaimingPane silent;
    below.Register(&MakeRect(r, 0, 0, 50, 50), nullptr, nullptr, 0);
    earlier.RegisterFirst(&MakeRect(r, 60, 0, 90, 50), nullptr, nullptr, 1);
    child.Register(&MakeRect(r, 10, 10, 20, 30), nullptr, &pane_, 1);
    after.Register(&MakeRect(r, 100, 100, 300, 200), nullptr, nullptr, 1);
    hidden.Register(&MakeRect(r, 0, 400, 100, 500), nullptr, nullptr, 2);
    hidden.Show(false);
    parent.Register(&MakeRect(r, 300, 300, 400, 350), nullptr, nullptr, 3);
    clipped.Register(&MakeRect(r, 20, 30, 120, 80), nullptr, &parent, 3);
    silent.Register(&MakeRect(r, 0, 0, 800, 600), nullptr, nullptr, 4);
    std::vector<Rect> out{Rect{1, 1, 2, 2}};
    panes_.CollectPaintedOver(&pane_, Rect{0, 0, 600, 800}, out);
    EXPECT_EQ(out, (std::vector<Rect>{Rect{10, 10, 30, 20}, Rect{100, 100, 200, 300}, Rect{300, 300, 350, 400},
                                      Rect{330, 320, 350, 400}}));
    // Under a clip, and after a pane no layer holds.
    panes_.CollectPaintedOver(&pane_, Rect{0, 0, 150, 150}, out);
    EXPECT_EQ(out, (std::vector<Rect>{Rect{10, 10, 30, 20}, Rect{100, 100, 150, 150}}));
    OpaquePane loose;
    panes_.CollectPaintedOver(&loose, Rect{0, 0, 600, 800}, out);
    EXPECT_TRUE(out.empty());
}

// Draws picture `want` of a two-picture array as the image store's readers do: one not loaded
// yet is stood in for by the first. The loader may finish the second right after the frame's
// record has read it (finishAfterRead), before the frame is drawn.
class StandInPane : public Pane {
public:
    StandInPane() {
        const int32_t sizes[] = {16, 16};
        const uint8_t flags[] = {0, 0};
        array = std::make_unique<ImageArray>(2, sizes, sizes, flags);
        const std::vector<uint8_t> opaque(16 * 16, 255);
        const uint16_t colours[] = {PixelPack(255, 0, 0), PixelPack(0, 255, 0)};
        for (int32_t i = 0; i < 2; ++i) {
            Image* image = array->GetImage(i);
            image->SetAlphaFromBytes(opaque.data());
            std::fill_n(image->GetPixels(), static_cast<size_t>(image->GetPitch()) * 16, colours[i]);
            image->NoteContentChanged();
        }
        array->SetState(0, ImageArray::kComplete);
    }
    void Draw(int32_t top, int32_t left) override {
        Image* image = array->GetShown(want, false);
        if (!image) image = array->GetShown(0, false);
        Canvas::GetCurrent()->DrawImage(image, top, left);
        if (std::exchange(finishAfterRead, false)) array->SetState(1, ImageArray::kComplete);
    }
    std::unique_ptr<ImageArray> array;
    int32_t want = 0;
    bool finishAfterRead = false;
};

// A picture the loader finishes between a frame's record and its drawing is drawn where the
// record names its stand-in. When the next frame records the stand-in there again, that frame
// is drawn whole: matching its record, the cell would otherwise keep the finished picture.
TEST_F(ScreenFrame, APictureFinishedBetweenRecordAndDrawingDoesNotOutstayItsFrame) {
    app_.SetActive(true);
    Screen& screen = rig_.GetScreen();
    screen.SetPartialFrames(true);
    StandInPane marker;
    Rect r;
    marker.Register(&MakeRect(r, 100, 100, 116, 116), nullptr, nullptr, 1);
    marker.Show(false);
    ASSERT_TRUE(panes_.RedrawAll());
    ASSERT_TRUE(panes_.RedrawAll());  // recorded and compared: drawn in parts from here on
    const auto shown = [&] { return rig_.ReadBack()[108 * 800 + 108]; };
    // The marker appears, wanting the second picture; the loader finishes it after the record.
    marker.Show(true);
    marker.want = 1;
    marker.finishAfterRead = true;
    ASSERT_TRUE(panes_.RedrawAll());
    EXPECT_EQ(shown(), 0xFF00FF00u);
    // Back at the first picture: what the record of the frame before named.
    marker.want = 0;
    ASSERT_TRUE(panes_.RedrawAll());
    EXPECT_EQ(shown(), 0xFFFF0000u);
}

}  // namespace
