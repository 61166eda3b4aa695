// The Basic archive's pictures of the game screen's frame: the digits of the gauges and sheets,
// the animations of the player's states and the position panel.
#pragma once

#include <cstdint>
#include <vector>

namespace worldgen {

// Basic.dat entry 3: the screen digits, objects 0 to 2 (the digit sets, each in its own colour)
// with frames 0 to 9 the digits, then "%", "+", "/" and "-": a glyph of 8 x 12 pixels in a dark
// rim, and a transparent column after it so that neighbours keep apart.
constexpr int kScreenDigitEntry = 3;
constexpr int kScreenDigitSets = 3;
constexpr int kScreenDigitFrames = 14;
constexpr int32_t kScreenGlyphWidth = 8;
constexpr int32_t kScreenGlyphHeight = 12;
constexpr int32_t kScreenDigitWidth = kScreenGlyphWidth + 3;
constexpr int32_t kScreenDigitHeight = kScreenGlyphHeight + 2;
std::vector<uint8_t> BuildScreenDigits();

// Basic.dat entry 7: the player's state animations, objects 0 to 7, each a ring that pulses in
// its own colour, looping in state 0.
constexpr int kStateAnimationEntry = 7;
constexpr int kStateAnimations = 8;
std::vector<uint8_t> BuildStateAnimations();

// Basic.dat entry 28: the position panel's 102 x 25 background.
constexpr int kUserPosEntry = 28;
constexpr int32_t kUserPosWidth = 102;
constexpr int32_t kUserPosHeight = 25;
std::vector<uint8_t> BuildUserPosPanel();

}  // namespace worldgen
