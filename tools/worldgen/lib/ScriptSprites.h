// Script.dat (archive slot 13): the pictures server scripts name. Entries keep their numbers
// through a numbered table of sorted names; numbers nobody uses yet hold an empty filler.
//   5  image buttons, objects 0 to 3 ("OK", "CANCEL", "YES", "NO"): frames normal, hover, pressed,
//      disabled, each in its own colour
//   6  scroll bars, objects 0 to 3 (the bar sprite's eight frames each)
//   7  radio items, objects 0 to 2 ("RED", "GREEN", "BLUE"): eight frames, the last four selected
//   8  an animated picture: state 0 pulses red, state 1 pulses green (two frames each)
//   9  opaque nine-piece tiles: object 0 a dialog's background, object 1 a text field's well
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace worldgen {

class ArchiveWriter;

constexpr int kScriptSlot = 13;
// The back pack windows: their frames by cell count (object n / 2 - 2 for n cells) and the
// close button.
constexpr int kBackPackFrameEntry = 0;
constexpr int kBackPackCloseEntry = 1;
constexpr int32_t kBackPackFrameHeight = 124;
// A frame's width for n cells: the grid (n x 33 / 2) with 25 px on each side.
constexpr int32_t BackPackFrameWidth(int cells) { return cells * 33 / 2 + 50; }
constexpr int kScriptButtonEntry = 5;
constexpr int kScriptScrollBarEntry = 6;
constexpr int kScriptRadioEntry = 7;
constexpr int kScriptAnimationEntry = 8;
constexpr int kScriptTileEntry = 9;

constexpr int32_t kScriptButtonWidth = 72;
constexpr int32_t kScriptButtonHeight = 22;
constexpr int32_t kScriptRadioWidth = 64;
constexpr int32_t kScriptRadioHeight = 20;
constexpr int32_t kScriptAnimationSize = 32;
constexpr int32_t kScriptTilePiece = 8;

// The entry names scripts use with the archive name "Script.dat".
std::string ScriptEntryName(int entry);

// Adds Script.dat's entries when slot is the script slot; other slots get nothing here.
void AddScriptContent(int slot, ArchiveWriter& archive);

// The 5-6-5 colours the tests look for: the first frame of each animation state, and the
// tile's fill.
uint16_t ScriptAnimationColour(int state);
uint16_t ScriptTileFill();

}  // namespace worldgen
