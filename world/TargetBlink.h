// The highlight of the selected target: while the map screen picks an object or an action's
// target (modes 1 and 2) the target's highlight turns on and off every 400 ms; without picking
// it is off; in the other modes it stays as it was.
#pragma once

#include <cstdint>

constexpr uint32_t kTargetBlinkMs = 400;

// The millisecond clock of world animations: the pane manager's, else the application's.
uint32_t WorldNow();

// Advances the blink of the object with this id at a draw; lastToggle notes when it last changed.
void StepTargetBlink(uint32_t id, bool& blink, uint32_t& lastToggle);
