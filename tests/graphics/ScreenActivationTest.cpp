// Switching to another application gives the display back; coming back takes it again and
// restores the surfaces lost meanwhile.
#include <gtest/gtest.h>

#include <SDL.h>

#include "app/Application.h"
#include "app/MainWindowProc.h"
#include "graphics/Screen.h"
#include "platform/Window.h"
#include "tests/support/DisplayRig.h"
#include "tests/support/TempDir.h"

namespace {

class PlainApp : public Application {
public:
    PlainApp() : Application(nullptr, u"Zemko", u"Morvai") {}
};

// Calls the window procedure directly instead of queueing the message, so its effects can be
// checked as soon as this returns.
intptr_t Send(uint32_t message, uintptr_t wParam) {
    platform::WindowMessage record;
    record.message = message;
    record.wParam = wParam;
    return MainWindowProc(record);
}

TEST(ScreenActivation, LeavingGivesTheDisplayBackAndReturningTakesItAgain) {
    testsupport::IsolatedXdg xdg;
    PlainApp app;
    testsupport::DisplayRig rig;
    Screen& screen = rig.GetScreen();
    auto* window = static_cast<SDL_Window*>(rig.GetWindow().NativeWindow());
    // The rig took the display when it was built, so this activation must leave the count at 1.
    Send(platform::WM_ACTIVATE, platform::WA_ACTIVE);
    EXPECT_TRUE(app.IsActive());
    EXPECT_EQ(rig.GetDevice().GetAcquireCount(), 1);

    // Losing window activation alone keeps the display; it is given back when the whole
    // application is told that it is inactive.
    Send(platform::WM_ACTIVATE, platform::WA_INACTIVE);
    EXPECT_TRUE(screen.IsDisplayAcquired());
    Send(platform::WM_ACTIVATEAPP, 0);
    EXPECT_FALSE(app.IsActive());
    EXPECT_FALSE(screen.IsDisplayAcquired());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    // (The headless driver has no minimised state to look at.)
    EXPECT_FALSE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP);

    // Marked lost while the display is away, so coming back has to do two things: take the display
    // and restore the surfaces.
    screen.GetPresenter()->MarkLost();
    // Both messages arrive on return, yet the count may rise by just one, to 2: whichever comes
    // second must find the display already taken.
    Send(platform::WM_ACTIVATEAPP, 1);
    Send(platform::WM_ACTIVATE, platform::WA_ACTIVE);
    EXPECT_TRUE(app.IsActive());
    EXPECT_TRUE(screen.IsDisplayAcquired());
    EXPECT_EQ(rig.GetDevice().GetAcquireCount(), 2);
    EXPECT_FALSE(screen.GetPresenter()->IsLost());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace
