// The test world's effect descriptions, entries id + 1 of Effect0.dat (entry 0 holds the
// images: object 0 a glow, 1 a depth-sorted ring, 2 a pulse, 3 a pointer with eight facings).
#pragma once

#include <cstdint>

#include "tools/worldgen/lib/EffectWriter.h"
#include "tools/worldgen/lib/TestWorld.h"

namespace worldgen {

class ArchiveWriter;

enum TestEffectImage : uint16_t { kGlowImage = 0, kRingImage = 1, kPulseImage = 2, kFacingImage = 3 };

// A spark with a sound (version 5): sound 2, one glow of 300 ms, the hit halfway.
constexpr uint16_t kSparkEffect = 0;
// kFountainEffect (version 8): three rising pulses every 400 to 600 ms, for as long as it runs.
// kChimneyEffect (version 7): one or two drifting glows every 700 to 900 ms.
// A projectile (version 6): a directed pointer flying 10 units in 600 ms, at its end the hit and
// a glow of 300 ms.
constexpr uint16_t kProjectileEffect = 3;
// A hit spark (version 5): one still glow of 250 ms, then the hit.
constexpr uint16_t kHitSparkEffect = 4;
// A lasting aura (version 8): one ring drawn over its owner; a loop waits 250 ms at a time and
// counts once the runner's timer passes 900 ms, then resets the timer.
constexpr uint16_t kAuraEffect = 5;
// A burst (version 7): eight glows spread evenly about the vertical axis, their other angles
// and their offsets drawn after seeds, flying 3 units outward in 500 ms.
constexpr uint16_t kBurstEffect = 6;
// A counted loop (version 6): a pulse of 60 ms every 100 ms, three times; the loop outlives
// its last pulse.
constexpr uint16_t kCountedLoopEffect = 7;
constexpr uint16_t kTestEffectCount = 8;
constexpr uint16_t kSparkSound = 2;

EffectDescription TestEffectDescription(uint16_t id);
void AddEffectContent(int slot, ArchiveWriter& archive);

}  // namespace worldgen
