// The frame tick draws the layers into the screen between BeginFrame and Present, so the window
// shows each frame; nothing is drawn while the application is inactive.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/Application.h"
#include "graphics/Canvas.h"
#include "graphics/PixelMode.h"
#include "graphics/Screen.h"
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

}  // namespace
