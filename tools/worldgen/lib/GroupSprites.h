// The pictures of the group panel and of the lasting-spell strip: the panel's backgrounds and
// member bars (Basic.dat entry 8), the backgrounds of the small sheets (Basic.dat entry 11), and
// the icons of lasting spells and skills (Icon.dat entries 5 and 6).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/worldgen/lib/YPFWriter.h"

namespace worldgen {

// Basic.dat entry 8. Object 0: the panel's backgrounds, frames 0 and 3 to 5 of 160 x 173 (no
// group, another leads, the player leads), frames 1 and 2 of 141 x 235 (the tall panel). Object 1:
// the member bar, 8 frames of 52 x 13 (0 to 3 an empty bar's looks, 4 to 7 a filled one's). Each
// frame has its own colour.
constexpr int kGroupPanelEntry = 8;
constexpr int kGroupBarFrames = 8;
constexpr int32_t kGroupBarWidth = 52;
constexpr int32_t kGroupBarHeight = 13;
// The bar colour of a frame, as 8-bit red, green and blue.
struct GroupBarColour {
    uint8_t r, g, b;
};
GroupBarColour GroupBarColourOf(int frame);
std::vector<uint8_t> BuildGroupPanel();

// Icon.dat entries 5 (spells) and 6 (skills): object 0 with kLastingIconFrames frames of 31 x 31,
// each filled with its own colour inside a dark rim.
constexpr int kSpellIconEntry = 5;
constexpr int kSkillIconEntry = 6;
constexpr int kLastingIconFrames = 40;
constexpr int32_t kLastingIconSize = 31;
// The fill colour of a frame of the spell (kind 0) or skill (kind 1) icons.
GroupBarColour LastingIconColour(int kind, int frame);
std::vector<uint8_t> BuildLastingIcons(int kind);
// The same file before it is written, for an entry that adds objects of its own.
YPFFileDesc LastingIconFile(int kind);

}  // namespace worldgen
