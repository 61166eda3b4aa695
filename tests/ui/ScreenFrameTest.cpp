// The frame tick draws the layers into the screen between BeginFrame and Present, so the window
// shows each frame; nothing is drawn while the application is inactive.
#include <gtest/gtest.h>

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

}  // namespace
