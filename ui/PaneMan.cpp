/*
 * Drives the frame tick. Tick fires due timers on each call and, once a frame interval has passed,
 * flushes the BlackHole, does housekeeping and draws; UntilDue tells the caller how long it may
 * wait. Both read the one clock kept by the timer heap.
 */
#include "ui/PaneMan.h"

#include <algorithm>

#include "app/Application.h"
#include "app/BlackHole.h"
#include "app/ChangeMan.h"
#include "app/Event.h"
#include "graphics/ImagePool.h"
#include "graphics/Screen.h"

DEFINE_CLASS_RECORD(PaneMan, LObject)

PaneMan::PaneMan() { SetClock(nullptr); }

PaneMan::~PaneMan() {
    KillTimer(this, -1, false, 0, false, 0);
    for (LObject* pane : panes_) delete pane;
}

void PaneMan::SetClock(std::function<uint32_t()> clock) {
    if (!clock) {
        clock = [] {
            const Application* app = Application::Instance();
            return app ? app->GetElapsedTime() : 0u;
        };
    }
    timers_.SetClock(std::move(clock));
}

void PaneMan::OnTimer(uint32_t, uint32_t, uint32_t) {}

void PaneMan::Tick() {
    Application* app = Application::Instance();
    const uint32_t now = Now();
    timers_.Fire(now);
    // The signed difference keeps the test right when the 32-bit clock wraps: with nextFrame_
    // 0xFFFFFFFB and now 5 it is 10, so the frame is due.
    if (static_cast<int32_t>(now - nextFrame_) < 0) return;
    nextFrame_ = now + kFrameInterval;
    if (BlackHole* bin = BlackHole::Instance()) bin->Flush();
    if (frameCounter_ == kHousekeepingFrames) {
        frameCounter_ = 0;
        Housekeeping();
    } else {
        ++frameCounter_;
    }
    if (app->IsActive() && !app->IsQuitting()) DrawAndPresent();
}

uint32_t PaneMan::UntilDue() const {
    const uint32_t now = Now();
    // Signed, so an overdue frame or timer comes out negative and is returned as 0.
    int32_t until = static_cast<int32_t>(nextFrame_ - now);
    if (timers_.GetCount() != 0) until = std::min(until, static_cast<int32_t>(timers_.GetNextDue() - now));
    return until > 0 ? static_cast<uint32_t>(until) : 0;
}

void PaneMan::Housekeeping() {
    if (ChangeMan* changes = ChangeMan::Instance()) changes->Purge();
    if (ImagePool* images = ImagePool::Instance()) images->EvictStale();
}

void PaneMan::DrawAndPresent() {
    Screen* screen = Screen::Instance();
    if (!screen || !screen->IsReady()) return;
    screen->BeginFrame();
    if (layerDrawer_) layerDrawer_(*screen);
    screen->Present();
}

void PaneMan::HandleEvent(Event* event) {
    // No pane takes a close request yet: it quits the program.
    if (event->kind == EventKind::CloseRequest) Application::Instance()->RequestQuit();
    event->ReleaseOwned();
}
