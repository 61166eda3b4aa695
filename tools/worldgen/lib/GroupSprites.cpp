/*
 * Draws the group window's panels and bars and the icons of lasting spells and skills as plain
 * coloured pictures. The colours come from GroupBarColourOf and LastingIconColour, which can also
 * be called from outside to learn what a given frame looks like. Each object gets its frames
 * through AddStillFrame and then one state through FinishStill.
 */
#include "tools/worldgen/lib/GroupSprites.h"

#include "tools/worldgen/lib/ImageEncoder.h"
#include "tools/worldgen/lib/UiSprites.h"
#include "tools/worldgen/lib/YPFWriter.h"

namespace worldgen {

namespace {

uint16_t GroupRgb(GroupBarColour c) { return Rgb565(c.r, c.g, c.b); }

// A one-frame-per-picture object that shows frame 0.
void AddStillFrame(YPFObjectDesc& object, const SourceImage& image) {
    object.frames.push_back(YPFFrameDesc::FromImage(image, 0, 0));
}

// Call it once per object, as each call adds another state.
void FinishStill(YPFObjectDesc& object) { object.states.emplace_back().elems = {{1, 0, 100, 0, 0, {}}}; }

}  // namespace

GroupBarColour GroupBarColourOf(int frame) {
    // Empty bars are greys and dark reds, filled ones greens; each look apart from the others.
    static constexpr GroupBarColour kColours[kGroupBarFrames] = {
        {90, 90, 90}, {150, 60, 60}, {110, 40, 40}, {200, 80, 80},
        {60, 100, 60}, {80, 220, 120}, {40, 180, 40}, {160, 240, 60},
    };
    // A frame outside the table gets the colour of frame 0 instead of reading past the array.
    return kColours[frame >= 0 && frame < kGroupBarFrames ? frame : 0];
}

std::vector<uint8_t> BuildGroupPanel() {
    YPFFileDesc file;
    YPFObjectDesc& panel = file.objects.emplace_back();
    for (int frame = 0; frame <= 5; ++frame) {
        const bool tall = frame == 1 || frame == 2;
        // Runs from 30 to 90 over the six frames, so they can be told apart, and the blue part
        // with its extra 40 ends at 130, well within a byte.
        const uint8_t shade = static_cast<uint8_t>(30 + frame * 12);
        AddStillFrame(panel, PanelImage(tall ? 141 : 160, tall ? 235 : 173, Rgb565(shade, shade, static_cast<uint8_t>(shade + 40)),
                                        Rgb565(200, 200, 230)));
    }
    FinishStill(panel);
    // The bars must come second: the order of adding makes the panels object 0 and the bars object
    // 1.
    YPFObjectDesc& bar = file.objects.emplace_back();
    for (int frame = 0; frame < kGroupBarFrames; ++frame)
        AddStillFrame(bar, SourceImage(kGroupBarWidth, kGroupBarHeight, 31, GroupRgb(GroupBarColourOf(frame))));
    FinishStill(bar);
    return file.Build();
}

// The remainder is taken before 40 is added, so each part lies between 40 and 239 for frames and
// kinds from 0 up, between the rim's 20 and the mark's 240. Kind 1, frame 0 gives f = 7 and the
// colour 211, 119, 43. Kind 1 is shifted by seven, so its frame 0 looks like frame 7 of kind 0.
GroupBarColour LastingIconColour(int kind, int frame) {
    const int f = frame + kind * 7;
    return GroupBarColour{static_cast<uint8_t>(40 + f * 53 % 200), static_cast<uint8_t>(40 + f * 97 % 200),
                          static_cast<uint8_t>(40 + f * 29 % 200)};
}

std::vector<uint8_t> BuildLastingIcons(int kind) { return LastingIconFile(kind).Build(); }

// Returns the description before it is built, so a caller can still work on it; BuildLastingIcons
// gives the finished bytes.
YPFFileDesc LastingIconFile(int kind) {
    YPFFileDesc file;
    YPFObjectDesc& icons = file.objects.emplace_back();
    constexpr int32_t n = kLastingIconSize;
    for (int frame = 0; frame < kLastingIconFrames; ++frame) {
        SourceImage image(n, n, 31, GroupRgb(LastingIconColour(kind, frame)));
        // A dark rim, and a light mark in the middle: a diamond for spells, a square for skills.
        for (int32_t y = 0; y < n; ++y)
            for (int32_t x = 0; x < n; ++x) {
                // The distances from the middle, without sign. Their sum up to 5 gives the
                // diamond, and each up to 4 gives a square of 9 by 9 pixels.
                const int32_t dx = x > n / 2 ? x - n / 2 : n / 2 - x, dy = y > n / 2 ? y - n / 2 : n / 2 - y;
                if (x == 0 || y == 0 || x == n - 1 || y == n - 1)
                    image.Colour(x, y) = Rgb565(20, 20, 20);
                else if (kind == 0 ? dx + dy <= 5 : dx <= 4 && dy <= 4)
                    image.Colour(x, y) = Rgb565(240, 240, 240);
            }
        AddStillFrame(icons, image);
    }
    FinishStill(icons);
    return file;
}

}  // namespace worldgen
