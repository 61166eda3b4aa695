#include "ui/PaneMan.h"

#include "app/Application.h"
#include "app/BlackHole.h"
#include "app/ChangeMan.h"
#include "app/Event.h"
#include "graphics/ImagePool.h"
#include "graphics/Screen.h"

DEFINE_CLASS_RECORD(PaneMan, LObject)

PaneMan::~PaneMan() {
    for (LObject* pane : panes_) delete pane;
}

void PaneMan::Tick() {
    Application* app = Application::Instance();
    FireDueTimers();
    const uint32_t now = app->GetElapsedTime();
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

void PaneMan::Housekeeping() {
    if (ChangeMan* changes = ChangeMan::Instance()) changes->Purge();
    if (ImagePool* images = ImagePool::Instance()) images->EvictStale();
}

void PaneMan::DrawAndPresent() {
    if (Screen* screen = Screen::Instance()) screen->Present();
}

void PaneMan::HandleEvent(Event* event) {
    // No pane takes a close request yet: it quits the program.
    if (event->kind == EventKind::CloseRequest) Application::Instance()->RequestQuit();
}
