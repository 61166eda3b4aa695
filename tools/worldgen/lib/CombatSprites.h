// The Basic archive's fight pictures: the damage digits and the job emblems.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/worldgen/lib/ImageEncoder.h"
#include "tools/worldgen/lib/YPFWriter.h"

namespace worldgen {

// A digit of w x h pixels drawn as segments in one colour (two pixels thick from a width of 8),
// the rest transparent; as a frame anchored at its top-left.
SourceImage DigitImage(int digit, int32_t w, int32_t h, uint16_t colour);
YPFFrameDesc DigitFrame(int digit, int32_t w, int32_t h, uint16_t colour);

// Basic.dat entry 9: the digits of damage numbers. Six colours (hits by the player, on the
// player, on monsters, then misses by the player, on the player, on monsters, in object blocks
// 0, 6, 12, 24, 18 and 30), each six objects (one per stage; the later stages smaller); frame d
// of every object shows digit d, drawn as segments.
constexpr int kDamageDigitEntry = 9;
std::vector<uint8_t> BuildDamageDigits();

// Basic.dat entry 17: the job emblems, objects 0 to 7 (jobs 1 to 7, then the negative grades)
// with frames 0 to 9, a badge whose fill brightens and whose notch count grows with the frame.
constexpr int kJobEmblemEntry = 17;
std::vector<uint8_t> BuildJobEmblems();

}  // namespace worldgen
