// Sprites of the generated world's dialogs: buttons with a readable caption (frames 0 normal,
// 1 hover, 2 pressed, 3 disabled), nine-piece frames (0 to 7 the corners and edges, 8 the tiled
// centre) and plain panels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/worldgen/lib/ImageEncoder.h"
#include "tools/worldgen/lib/YPFWriter.h"

namespace worldgen {

// Upper-case letters, digits, space, '+', '<' and '>' are drawn; other characters leave a gap.
constexpr int32_t kCaptionHeight = 7;
int32_t CaptionWidth(const std::string& caption);

// Draws text in the caption letters, each pixel of a letter scale x scale pixels, its top-left
// corner at (left, top); pixels closer than inset to the image's edge are left alone.
void DrawCaptionText(SourceImage& image, const std::string& text, int32_t left, int32_t top, int32_t scale,
                     uint16_t ink, int32_t inset = 0);

// A w x h button face for a look 0..3 with the caption centred.
SourceImage CaptionButton(const std::string& caption, int32_t w, int32_t h, int look);
// State 0 of the object loops action 0 over every frame, ms each.
void LoopAllFrames(YPFObjectDesc& object, uint32_t ms);

// One object with the four looks.
void AddButtonObject(YPFFileDesc& file, const std::string& caption, int32_t w, int32_t h);
// One object with the eight frames of a radio item: the four looks, then the same selected
// (the caption between '>' and '<').
void AddRadioItemObject(YPFFileDesc& file, const std::string& caption, int32_t w, int32_t h);
// One object with the nine pieces of a frame, each piece x piece pixels.
void AddFrameObject(YPFFileDesc& file, int32_t piece, uint16_t edge, uint16_t fill);
// A w x h panel: fill inside a one-pixel edge.
SourceImage PanelImage(int32_t w, int32_t h, uint16_t fill, uint16_t edge);
// One object of n frames, each a w x h panel (n > 1: lighter from frame to frame).
void AddPanelObject(YPFFileDesc& file, int32_t w, int32_t h, int n, uint16_t fill, uint16_t edge);

// One object of n frames (n >= 2), each a w x h edge over two halves that draw back from the
// middle: frame 0 closed, the last frame only the edge, its inside transparent.
void AddCurtainObject(YPFFileDesc& file, int32_t w, int32_t h, int n, uint16_t fill, uint16_t edge);
// The three pieces of a label that grows with its text, h pixels high: 0 the left cap, 1 the
// middle piece repeated under the text, 2 the right cap.
void AddStretchLabelObject(YPFFileDesc& file, int32_t h, uint16_t fill, uint16_t edge);
// n frames of a w x h panel rising from its bottom: frame 0 a two-pixel strip, the last the whole.
void AddSlideObject(YPFFileDesc& file, int32_t w, int32_t h, int n, uint16_t fill, uint16_t edge);

// Basic.dat entry 0: the alert buttons ("OK", "CANCEL"); entry 1: the alert frame (object 0);
// entry 4: the three-button alert's buttons ("YES", "NO", "CANCEL").
std::vector<uint8_t> BuildAlertButtons();
std::vector<uint8_t> BuildAlertFrame();
std::vector<uint8_t> BuildThreeAlertButtons();
// Basic.dat entry 5: the inventory's money button, normal, hover, pressed and disabled.
constexpr int32_t kMoneyButtonWidth = 48;
constexpr int32_t kMoneyButtonHeight = 20;
std::vector<uint8_t> BuildMoneyButton();

// Basic.dat entry 19: a short looping animation (busy indicators, the loading dialog): 8
// frames of 32 x 32, a lit square running round a ring, state 0 loops them 80 ms apart.
constexpr int kBusyAnimationEntry = 19;
std::vector<uint8_t> BuildBusyAnimation();
// Basic.dat entry 23: the selection marker drawn at a selected list cell's top-left: 4 frames
// of 40 x 20, an arrow that pulses, state 0 loops them 150 ms apart.
constexpr int kSelectionMarkerEntry = 23;
std::vector<uint8_t> BuildSelectionMarker();
// Basic.dat entries 25 and 26: the marker on the tile the player walks to, a 44 x 24 diamond
// round the tile's centre (the anchor) with an arrow towards the player's facing direction.
// Entry 25: state d (0..7) shows frame d. Entry 26, animated: state d loops action d, the
// frames 3d to 3d + 2 brightening 120 ms apart.
constexpr int kWalkMarkerEntry = 25;
constexpr int kAnimatedWalkMarkerEntry = 26;
std::vector<uint8_t> BuildWalkMarker();
std::vector<uint8_t> BuildAnimatedWalkMarker();

}  // namespace worldgen
