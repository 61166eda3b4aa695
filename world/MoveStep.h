// One tile of a walk: where to step, the properties of that tile as the map screen gave them when
// the walk was planned, and the marks that pace the walk against the server.
#pragma once

#include <cstdint>

#include "app/Geometry.h"

struct MoveStep {
    // Tile property bits a walk reads.
    static constexpr uint32_t kSliding = 1u << 1;
    static constexpr uint32_t kSlowDown = 1u << 2;
    static constexpr uint32_t kTileEffect = 1u << 8;

    Point tile{-1, -1};
    // The tile's properties: flags, then the bytes after them (argument, word, byte).
    uint32_t flags = 0;
    uint32_t argument = 0;
    uint16_t word = 0;
    uint8_t byte = 0;
    // The bytes after the flags: the slide count, the slow-down percentage and the effect id.
    uint8_t SlideCount() const { return static_cast<uint8_t>(argument); }
    uint8_t SlowDown() const { return static_cast<uint8_t>(argument >> 8); }
    uint16_t TileEffect() const { return static_cast<uint16_t>(word >> 8 | byte << 8); }

    // Pause before the idle pose when this step ends the walk.
    int32_t stop = 1;
    // This step ends a run of the path: the walk holds here until the server confirms it.
    int32_t runEnd = 0;
    // The server acknowledged the path up to this step.
    int32_t confirmed = 0;
};
