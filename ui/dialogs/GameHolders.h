// The in-game holders and where each stands: the game's entry makes them in this order, each
// moved by its offset from the skin's place (or centred on the screen), and the checks of the
// default skin's layout place their dialogs by the same offsets.
#pragma once

#include <cstdint>
#include <span>

#include "app/Geometry.h"

struct GameHolderPlace {
    int32_t index;
    int32_t dx;
    int32_t dy;
    bool centred = false;
};

std::span<const GameHolderPlace> GameHolderPlaces();

// How far the holder `index` standing at `holder` moves on a screen of width x height ((0, 0)
// for a holder that is not in the game's table).
Point GameHolderOffset(int32_t index, const Rect& holder, int32_t width, int32_t height);
