/*
 * Draws small pictures pixel by pixel in memory and packs them into YPF files. Digits and signs
 * share one path: a bare glyph is drawn in the set's colour, then copied into a larger box with a
 * dark rim, and becomes a frame of that set's object. The state rings and the position panel are
 * computed straight from coordinates. Frames are found by the order in which they are pushed, so
 * the loops' order is part of the format.
 */
#include "tools/worldgen/lib/ScreenSprites.h"

#include <array>

#include "tools/worldgen/lib/CombatSprites.h"
#include "tools/worldgen/lib/ImageEncoder.h"
#include "tools/worldgen/lib/UiSprites.h"
#include "tools/worldgen/lib/YPFWriter.h"

namespace worldgen {

namespace {

constexpr uint16_t kScreenDigitRim = Rgb565(16, 16, 24);

// A sign of the screen digits: "%", "+", "/" or "-", in the glyph's box.
SourceImage ScreenSignGlyph(char sign, uint16_t colour) {
    constexpr int32_t w = kScreenGlyphWidth;
    constexpr int32_t h = kScreenGlyphHeight;
    SourceImage image(w, h, 0, 0);
    auto dot = [&](int32_t x, int32_t y) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        image.Alpha(x, y) = 31;
        image.Colour(x, y) = colour;
    };
    // The slash of "/" and "%": from the bottom-left to the top-right corner.
    auto slash = [&] {
        // Scales the row to a column in integers: in the 8 x 12 box row 0 gives x 7, row 5 gives 6
        // * 7 / 11 = 3 and row 11 gives x 0.
        for (int32_t y = 0; y < h; ++y) dot((h - 1 - y) * (w - 1) / (h - 1), y);
    };
    switch (sign) {
    case '%':
        slash();
        // Fills a 2 x 2 block in the top-left corner and another in the bottom-right, the two
        // corners the slash leaves free.
        for (int32_t d : {0, 1}) {
            dot(d, 0);
            dot(d, 1);
            dot(w - 1 - d, h - 1);
            dot(w - 1 - d, h - 2);
        }
        break;
    case '+':
        for (int32_t x = 0; x < w; ++x) dot(x, h / 2);
        // The upright is as long as the bar is wide, give or take a pixel: rows 2 to 10 at x 4.
        for (int32_t y = h / 2 - w / 2; y <= h / 2 + w / 2; ++y) dot(w / 2, y);
        break;
    case '/': slash(); break;
    default:
        for (int32_t x = 0; x < w; ++x) {
            dot(x, h / 2);
            dot(x, h / 2 + 1);
        }
        break;
    }
    return image;
}

// The glyph one pixel in from the top-left, every pixel touching it dark, a free column after.
YPFFrameDesc RimmedScreenGlyph(const SourceImage& glyph) {
    // In the 11 x 14 picture the glyph covers x 1 to 8 and y 1 to 12, the rim reaches x 0 and 9,
    // and x 10 stays transparent because the loop below stops short of it.
    SourceImage image(kScreenDigitWidth, kScreenDigitHeight, 0, 0);
    auto lit = [&](int32_t x, int32_t y) {
        // Positions outside the glyph count as unlit; the rim search asks for them, down to -2, so
        // the bounds must be tested before the array is read.
        return x >= 0 && y >= 0 && x < glyph.width && y < glyph.height && glyph.alpha[static_cast<size_t>(y * glyph.width + x)] != 0;
    };
    for (int32_t y = 0; y < kScreenDigitHeight; ++y)
        for (int32_t x = 0; x < kScreenDigitWidth - 1; ++x) {
            bool near = false;
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx) near = near || lit(x - 1 + dx, y - 1 + dy);
            // Tested before near, since a lit pixel also counts as its own neighbour and would
            // otherwise be painted over by the rim.
            if (lit(x - 1, y - 1)) {
                image.Alpha(x, y) = 31;
                image.Colour(x, y) = glyph.colour[static_cast<size_t>((y - 1) * glyph.width + x - 1)];
            } else if (near) {
                image.Alpha(x, y) = 31;
                image.Colour(x, y) = kScreenDigitRim;
            }
        }
    return YPFFrameDesc::FromImage(image, 0, 0);
}

}  // namespace

std::vector<uint8_t> BuildScreenDigits() {
    constexpr std::array<uint16_t, kScreenDigitSets> kSetColours{Rgb565(255, 255, 255), Rgb565(120, 230, 120),
                                                                Rgb565(255, 200, 60)};
    YPFFileDesc file;
    for (uint16_t colour : kSetColours) {
        YPFObjectDesc& object = file.objects.emplace_back();
        for (int digit = 0; digit < 10; ++digit)
            object.frames.push_back(RimmedScreenGlyph(DigitImage(digit, kScreenGlyphWidth, kScreenGlyphHeight, colour)));
        for (char sign : {'%', '+', '/', '-'}) object.frames.push_back(RimmedScreenGlyph(ScreenSignGlyph(sign, colour)));
        object.states.emplace_back().elems = {{1, 0, 100, 0, 0, {}}};
    }
    return file.Build();
}

std::vector<uint8_t> BuildStateAnimations() {
    constexpr int32_t kSize = 40;
    constexpr int kFrames = 6;
    YPFFileDesc file;
    for (int state = 0; state < kStateAnimations; ++state) {
        YPFObjectDesc& object = file.objects.emplace_back();
        // Over the eight states red climbs from 80 to 248 and blue falls from 250 to 82, so both
        // stay within a byte. More states would need a smaller step.
        const uint8_t red = static_cast<uint8_t>(80 + state * 24);
        const uint8_t blue = static_cast<uint8_t>(250 - state * 24);
        for (int f = 0; f < kFrames; ++f) {
            SourceImage image(kSize, kSize, 0, 0);
            // The ring widens and fades, frame by frame.
            const int32_t outer = 8 + f * 2;
            // The ring keeps a thickness of 4 while its outer radius goes from 8 to 18, which
            // still fits around the centre at 20 in a 40 pixel picture.
            const int32_t inner = outer - 4;
            // Falls from 31 to 11, so the last frame is still visible.
            const uint8_t level = static_cast<uint8_t>(31 - f * 4);
            for (int32_t y = 0; y < kSize; ++y)
                for (int32_t x = 0; x < kSize; ++x) {
                    const int32_t dx = x - kSize / 2;
                    const int32_t dy = y - kSize / 2;
                    const int32_t d2 = dx * dx + dy * dy;
                    // Compares squared distances, which needs no root; pixels outside the ring
                    // keep the alpha 0 they were created with.
                    if (d2 > outer * outer || d2 < inner * inner) continue;
                    image.Alpha(x, y) = level;
                    image.Colour(x, y) = Rgb565(red, 200, blue);
                }
            object.frames.push_back(YPFFrameDesc::FromImage(image, 0, 0));
        }
        LoopAllFrames(object, 120);
    }
    return file.Build();
}

std::vector<uint8_t> BuildUserPosPanel() {
    SourceImage image(kUserPosWidth, kUserPosHeight, 24, Rgb565(20, 30, 60));
    for (int32_t x = 0; x < kUserPosWidth; ++x) {
        image.Colour(x, 0) = image.Colour(x, kUserPosHeight - 1) = Rgb565(170, 180, 220);
        // The border is raised to full alpha, while the inside keeps 24 of 31 and lets some of the
        // background through.
        image.Alpha(x, 0) = image.Alpha(x, kUserPosHeight - 1) = 31;
    }
    for (int32_t y = 0; y < kUserPosHeight; ++y) {
        image.Colour(0, y) = image.Colour(kUserPosWidth - 1, y) = Rgb565(170, 180, 220);
        image.Alpha(0, y) = image.Alpha(kUserPosWidth - 1, y) = 31;
    }
    YPFFileDesc file;
    YPFObjectDesc& object = file.objects.emplace_back();
    object.frames.push_back(YPFFrameDesc::FromImage(image, 0, 0));
    object.states.emplace_back().elems = {{1, 0, 100, 0, 0, {}}};
    return file.Build();
}

}  // namespace worldgen
