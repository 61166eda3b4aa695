#include "tools/worldgen/lib/CombatSprites.h"

#include <array>

#include "tools/worldgen/lib/ImageEncoder.h"
#include "tools/worldgen/lib/YPFWriter.h"

namespace worldgen {

namespace {

// The seven segments of a digit: a top, b top right, c bottom right, d bottom, e bottom left,
// f top left, g middle; bit k set lights segment 'a' + k.
constexpr std::array<uint8_t, 10> kSegments{0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

}  // namespace

SourceImage DigitImage(int digit, int32_t w, int32_t h, uint16_t colour) {
    SourceImage image(w, h, 0, 0);
    const int32_t t = w >= 8 ? 2 : 1;
    const int32_t mid = h / 2;
    auto fill = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        for (int32_t y = y0; y < y1 && y < h; ++y)
            for (int32_t x = x0; x < x1 && x < w; ++x) {
                image.Alpha(x, y) = 31;
                image.Colour(x, y) = colour;
            }
    };
    const uint8_t lit = kSegments[static_cast<size_t>(digit)];
    if (lit & 0x01) fill(0, 0, w, t);
    if (lit & 0x02) fill(w - t, 0, w, mid + 1);
    if (lit & 0x04) fill(w - t, mid, w, h);
    if (lit & 0x08) fill(0, h - t, w, h);
    if (lit & 0x10) fill(0, mid, t, h);
    if (lit & 0x20) fill(0, 0, t, mid + 1);
    if (lit & 0x40) fill(0, mid - t / 2, w, mid - t / 2 + t);
    return image;
}

YPFFrameDesc DigitFrame(int digit, int32_t w, int32_t h, uint16_t colour) {
    return YPFFrameDesc::FromImage(DigitImage(digit, w, h, colour), 0, 0);
}

std::vector<uint8_t> BuildDamageDigits() {
    // Object blocks in object order: hits by the player, on the player, on monsters, misses on
    // the player, by the player, on monsters.
    constexpr std::array<uint16_t, 6> kColours{Rgb565(255, 230, 60),  Rgb565(255, 70, 60),  Rgb565(255, 255, 255),
                                               Rgb565(160, 160, 200), Rgb565(200, 120, 120), Rgb565(150, 150, 150)};
    // Stage sizes: the number starts large and shrinks as it rises.
    constexpr std::array<std::array<int32_t, 2>, 6> kSizes{{{12, 18}, {11, 16}, {10, 15}, {9, 13}, {8, 12}, {8, 12}}};
    YPFFileDesc file;
    for (uint16_t colour : kColours)
        for (const auto& size : kSizes) {
            YPFObjectDesc& object = file.objects.emplace_back();
            for (int digit = 0; digit < 10; ++digit) object.frames.push_back(DigitFrame(digit, size[0], size[1], colour));
            object.states.emplace_back().elems = {{1, 0, 100, 0, 0, {}}};
        }
    return file.Build();
}

std::vector<uint8_t> BuildJobEmblems() {
    constexpr int32_t kSize = 16;
    YPFFileDesc file;
    for (int job = 0; job < 8; ++job) {
        YPFObjectDesc& object = file.objects.emplace_back();
        for (int frame = 0; frame < 10; ++frame) {
            SourceImage image(kSize, kSize, 0, 0);
            const uint8_t level = static_cast<uint8_t>(90 + frame * 16);
            const uint16_t fill = job == 7 ? Rgb565(level, 40, 40) : Rgb565(40, static_cast<uint8_t>(60 + job * 20), level);
            for (int32_t y = 0; y < kSize; ++y)
                for (int32_t x = 0; x < kSize; ++x) {
                    // A shield: square top, pointed bottom.
                    const int32_t half = y < 10 ? kSize / 2 : (kSize - y) * kSize / 12;
                    if (x < kSize / 2 - half || x >= kSize / 2 + half) continue;
                    image.Alpha(x, y) = 31;
                    image.Colour(x, y) = fill;
                }
            // One notch per frame along the top edge.
            for (int n = 0; n <= frame && n < 8; ++n) image.Colour(1 + n * 2, 1) = Rgb565(255, 255, 255);
            object.frames.push_back(YPFFrameDesc::FromImage(image, kSize / 2, kSize / 2));
        }
        object.states.emplace_back().elems = {{1, 0, 100, 0, 0, {}}};
    }
    return file.Build();
}

}  // namespace worldgen
