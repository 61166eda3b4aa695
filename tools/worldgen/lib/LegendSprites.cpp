/*
 * Draws the legend badges, one frame each, and packs them into a single sprite object with one
 * state.
 */
#include "tools/worldgen/lib/LegendSprites.h"

#include "tools/worldgen/lib/ImageEncoder.h"
#include "tools/worldgen/lib/YPFWriter.h"

namespace worldgen {

std::vector<uint8_t> BuildLegendIcons() {
    constexpr int32_t kSize = kLegendIconSize;
    constexpr int32_t kCentre = kSize / 2;
    YPFFileDesc file;
    YPFObjectDesc& object = file.objects.emplace_back();
    for (int frame = 0; frame < kLegendIconFrames; ++frame) {
        SourceImage image(kSize, kSize, 0, 0);
        // The channels stay within a byte for the ten frames: the last has red 60 + 171 = 231 and
        // green 200 - 126 = 74. More frames need smaller steps.
        const uint16_t fill = Rgb565(static_cast<uint8_t>(60 + frame * 19), static_cast<uint8_t>(200 - frame * 14),
                                     static_cast<uint8_t>(90 + (frame % 3) * 60));
        for (int32_t y = 0; y < kSize; ++y)
            for (int32_t x = 0; x < kSize; ++x) {
                const int32_t dx = x - kCentre, dy = y - kCentre;
                // Pixels outside the disc of radius 9 keep alpha 0, so the corners stay
                // transparent.
                if (dx * dx + dy * dy > (kCentre - 1) * (kCentre - 1)) continue;
                image.Alpha(x, y) = 31;
                image.Colour(x, y) = fill;
            }
        // Five dots fit in a row: frame 7 has five at y = 8 and two at y = 12.
        for (int n = 0; n < frame; ++n) image.Colour(3 + (n % 5) * 3, n < 5 ? 8 : 12) = Rgb565(255, 255, 255);
        object.frames.push_back(YPFFrameDesc::FromImage(image, 0, 0));
    }
    object.states.emplace_back().elems = {{1, 0, 100, 0, 0, {}}};
    return file.Build();
}

}  // namespace worldgen
