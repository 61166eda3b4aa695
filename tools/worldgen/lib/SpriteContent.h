// The sprites of the generated world: the mouse pointer, the effect sprites (which double as the
// world's animated test sprites) and the empty draw-order tables of the body archives.
#pragma once

#include <cstdint>
#include <vector>

namespace worldgen {

class ArchiveWriter;

// Basic.dat entry 2: object 0 with the pointer shapes as states 0 to 6 (0 the arrow, 6 the
// target cross) and the one-shot click animations as actions 1 and 3.
std::vector<uint8_t> BuildCursorSprite();

// Entry 0 of effect archive n (0 to 2): animated objects, each with its 2-byte data block (1, 1
// additive; 4, 5 depth-sorted; other pairs plain), the last one directional (8 states).
std::vector<uint8_t> BuildEffectSprites(int archive);
constexpr int kEffectObjects = 4;

// Entry 0 of a body archive: a draw-order table of no frames.
std::vector<uint8_t> BuildEmptyDrawOrderTable();

// Adds the sprite content of the archive in `slot` (effect and body archives) to its writer;
// other slots get nothing here.
void AddSpriteContent(int slot, ArchiveWriter& archive);

}  // namespace worldgen
