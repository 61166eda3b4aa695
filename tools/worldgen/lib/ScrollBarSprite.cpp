/*
 * Draws the eight frames of a scroll bar in memory and packs them as one sprite object. Small
 * helpers each paint one SourceImage from the shared colours; AddScrollBarObject turns them into
 * frames in a fixed order and appends the object to the caller's file, while BuildScrollBarSprite
 * does the same for a file of its own and returns its bytes.
 */
#include "tools/worldgen/lib/ScrollBarSprite.h"

#include <cstdlib>

#include "tools/worldgen/lib/ImageEncoder.h"
#include "tools/worldgen/lib/UiSprites.h"
#include "tools/worldgen/lib/YPFWriter.h"

namespace worldgen {

namespace {

constexpr uint16_t kBarEdge = Rgb565(36, 36, 44);
constexpr uint16_t kTrack = Rgb565(66, 66, 78);
constexpr uint16_t kTrackLine = Rgb565(92, 92, 106);
constexpr uint16_t kButton = Rgb565(176, 176, 188);
constexpr uint16_t kButtonPressed = Rgb565(126, 126, 138);
constexpr uint16_t kGlyph = Rgb565(24, 24, 30);
constexpr uint16_t kThumb = Rgb565(196, 196, 208);
constexpr uint16_t kThumbEdge = Rgb565(96, 96, 110);

// A cap of the track: the edge colour, its outer corners cut.
SourceImage Cap(bool top) {
    SourceImage image(kScrollBarWidth, 4, 31, kBarEdge);
    const int32_t outer = top ? 0 : 3;
    // Zero alpha hides a pixel, so the cut corners show what lies behind; the colour beneath stays
    // kBarEdge.
    image.Alpha(0, outer) = 0;
    image.Alpha(kScrollBarWidth - 1, outer) = 0;
    return image;
}

SourceImage Track() {
    SourceImage image(12, 8, 31, kTrack);
    for (int32_t y = 0; y < 8; ++y) {
        image.Colour(0, y) = kBarEdge;
        image.Colour(11, y) = kBarEdge;
        image.Colour(5, y) = kTrackLine;
    }
    return image;
}

// An arrow button: a triangle pointing up or down; pressed, it is darker and moved one pixel.
SourceImage ArrowButton(bool up, bool pressed) {
    SourceImage image = PanelImage(kScrollBarWidth, kScrollBarWidth, pressed ? kButtonPressed : kButton, kBarEdge);
    const int32_t shift = pressed ? 1 : 0;
    for (int32_t row = 0; row < 5; ++row) {
        // The tip is row 0. Up, it sits at y 5 and widens downward to x 3 to 12 at y 9; down, it
        // sits at y 10 and widens upward to y 6.
        const int32_t y = (up ? 5 + row : 10 - row) + shift;
        for (int32_t x = 7 - row; x <= 8 + row; ++x) image.Colour(x + shift, y) = kGlyph;
    }
    return image;
}

SourceImage Thumb() {
    SourceImage image = PanelImage(14, 24, kThumb, kThumbEdge);
    for (int32_t y : {9, 12, 15})
        for (int32_t x = 4; x < 10; ++x) image.Colour(x, y) = kThumbEdge;
    return image;
}

}  // namespace

void AddScrollBarObject(YPFFileDesc& file) {
    YPFObjectDesc& bar = file.objects.emplace_back();
    // Position in this list is the frame number users of the sprite rely on, so reordering or
    // inserting changes which part is drawn.
    for (const SourceImage& frame : {Cap(true), Cap(false), Track(), ArrowButton(true, false), ArrowButton(true, true),
                                     ArrowButton(false, false), ArrowButton(false, true), Thumb()})
        bar.frames.push_back(YPFFrameDesc::FromImage(frame, 0, 0));
}

std::vector<uint8_t> BuildScrollBarSprite() {
    YPFFileDesc file;
    AddScrollBarObject(file);
    return file.Build();
}

}  // namespace worldgen
