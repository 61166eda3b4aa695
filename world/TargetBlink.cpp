/*
 * Steps a highlight flag that the caller keeps, as part of drawing: no timer runs here, so each
 * step while picking asks for the frame that the next toggle needs.
 */
#include "world/TargetBlink.h"

#include "app/Application.h"
#include "app/PaneManLink.h"
#include "ui/core/PaneMan.h"
#include "world/MapPane.h"

uint32_t WorldNow() {
    if (const PaneMan* panes = PaneMan::Instance()) return panes->Now();
    const Application* app = Application::Instance();
    return app ? app->GetElapsedTime() : 0;
}

void StepTargetBlink(uint32_t id, bool& blink, uint32_t& lastToggle) {
    const MapPane* map = MapPane::Instance();
    const bool targeted = map && map->GetTargetID() == id;
    const int32_t mode = map ? map->GetTargetingMode() : 0;
    if (targeted && (mode == 1 || mode == 2)) {
        const uint32_t now = WorldNow();
        // The unsigned difference stays right when the clock wraps. At 401 ms the flag flips; at
        // 150 ms the next frame is asked for in 251.
        if (now - lastToggle > kTargetBlinkMs) {
            blink = !blink;
            lastToggle = now;
        }
        // The next toggle needs a frame of its own.
        PaneManLink::RequestFrameAfter(kTargetBlinkMs + 1 - (now - lastToggle));
    } else if (!targeted || mode == 0) {
        blink = false;
    }
}
