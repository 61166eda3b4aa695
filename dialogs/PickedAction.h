// A click on a dialog's stand-in for an object (a group member's bar, the protector's gauge)
// while the map screen waits for the object of a skill or spell: the action goes to that object
// as if the player had clicked it on the map.
#pragma once

#include <cstdint>

namespace pickedaction {

// The map screen waits for the object of an action (object targeting with an action slot).
bool IsPicking();
// Uses the awaited action on the object when it is aimed at an object and no action request is
// pending; in every case the waiting ends and the cursor goes back to its normal shape.
void UseOn(uint32_t objectId);

}  // namespace pickedaction
