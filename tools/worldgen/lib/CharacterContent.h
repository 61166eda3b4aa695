// The test world's characters, monsters, map pieces, tiles and item pictures.
//
// Character parts share one numbering: frame = direction x 4 + pose (0 standing, 1 and 2 the
// steps, 3 striking); actions 0 to 729 follow the motion table (standing 0-7, moves 8-31, armed
// 32-63, 64-71, emotions 632-671, walking 714-729; one-element placeholders elsewhere), states
// 0-7 stand, 8-15 stand armed, 16-23 the other stance. Directions: 0 north, 1 east, 2 south,
// 3 west, 4 north-east, 5 south-east, 6 south-west, 7 north-west.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/worldgen/lib/YPFWriter.h"

namespace worldgen {

class ArchiveWriter;

constexpr int kBodiesPerSex = 3;
constexpr int kHeadsPerSex = 4;
constexpr int kWeapons = 3;
constexpr int kShields = 2;
constexpr uint16_t kMonsterCodes[] = {16384, 16385, 16386, 16395};
constexpr int kIconCount = 5;
// Icon.dat entry 1: the money's picture (dragged money, the money input); the objects between
// are empty.
constexpr int kMoneyIconObject = 175;
constexpr uint32_t kAttackEvent = 20000;
// Body actions that strike: the hit lands on element 2.
inline bool IsAttackAction(int a) { return (a >= 24 && a <= 31) || (a >= 56 && a <= 63); }
// Casting motions, on characters and monsters alike (three elements each): motion 50 (actions
// 392 + direction) starts the hit spark (effect 4) at its action point on element 1; motion 51
// (actions 400 + direction) names the counted loop (effect 7) as a plain code on element 1.
constexpr uint32_t kCastPointEvent = kAttackEvent + 4 + 1;
constexpr uint32_t kCastPlainEvent = 7;
inline bool IsCastAction(int a) { return a >= 392 && a <= 407; }
// The event code of element i of action a, whose strike lands on element `hit`.
inline uint32_t ElemEvent(int a, size_t i, size_t hit) {
    if (IsAttackAction(a)) return i == hit ? kAttackEvent : 0xFFFF;
    if (a >= 392 && a <= 399) return i == 1 ? kCastPointEvent : 0xFFFF;
    if (a >= 400 && a <= 407) return i == 1 ? kCastPlainEvent : 0xFFFF;
    return 0xFFFF;
}
// Draw-order bytes: body, head, weapon, shield; facing away the shield and weapon go behind.
constexpr uint8_t kOrderFacing = 0x1B;
constexpr uint8_t kOrderAway = 0xE1;  // shield, weapon, body, head
inline bool FacesAway(int direction) { return direction == 0 || direction == 4 || direction == 7; }

// sex 0 male; entry 1 of body archive 14 + n (60 + n): objects 0 body, 1 shadow, 2 shirt layer.
Bytes BuildBodySprite(int sex, int body);
// Entry 0 of a body archive: one order byte per body frame.
Bytes BuildDrawOrderTable();
// Objects 0 head, 1 nothing, 2 hair layer.
Bytes BuildHeadSprite(int sex, int hair);
Bytes BuildWeaponSprite(int weapon);
Bytes BuildShieldSprite(int shield);
// Objects 0 body (24 frames: direction x 2 + pose, then 16 + direction lying), 1 shadow, 2 colour
// layer. Actions 0-631, the walk 40-47 of two elements (the step pose, then standing), the death
// 64-71 (standing, step pose, lying), 150 ms each; states 0-71, each playing the standing action
// of its direction except the rest states after a step and the lying states 16-23.
Bytes BuildMonsterSprite(uint16_t code);
constexpr int kMonsterStates = 72;
constexpr uint32_t kMonsterElemMs = 150;
// 32, 48 and 64 + direction: the step pose held (frame direction x 2 + 1).
inline bool IsMonsterRestState(int s) { return s >= 32 && s < 72 && (s / 8) % 2 == 0; }
constexpr int kMonsterDeathAction = 64;
constexpr int kMonsterLyingState = 16;
// World00 entries 0 to 4: animated objects, their shadows, still pieces, their shadows, tiles
// (1 grass, 2 dirt, 3 water, 4 paving, 5 wall, 6 cave floor; frame = tile - 1).
std::vector<Bytes> BuildWorldEntries();
// Icon.dat entries 0 to 4: ground pictures (object 0, frame i for id 0x8000 + i, centred on
// their anchor), icons, icon tints, equipment, equipment tints.
std::vector<Bytes> BuildIconEntries();

// Basic.dat entries 15 (male) and 29 (female), the appearance preview: object 0 a figure whose
// frame 15 (13 for the female one) is the preview's base, states 0 and 1, a short action 1;
// object 1 four hair shapes; object 2 their colour layers.
Bytes BuildPreviewSprite(int sex);
constexpr int kMalePreviewEntry = 15;
constexpr int kFemalePreviewEntry = 29;
// Adds the two previews to Basic.dat with fillers, so that they sort into their numbers.

// Adds this content to the archive of `slot` (after the other sprite content, replacing the
// empty draw-order tables of the bodies it makes).
void AddLookContent(int slot, ArchiveWriter& archive);

}  // namespace worldgen
