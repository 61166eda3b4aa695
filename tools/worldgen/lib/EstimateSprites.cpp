/*
 * Paints the four background frames of the item estimate window and packs them as one sprite
 * object. BuildEstimateFrames goes through both sizes and both tab sides, and EstimateFrame paints
 * each picture in layers, a later fill covering an earlier one.
 */
#include "tools/worldgen/lib/EstimateSprites.h"

#include "tools/worldgen/lib/ImageEncoder.h"
#include "tools/worldgen/lib/UiSprites.h"
#include "tools/worldgen/lib/YPFWriter.h"

namespace worldgen {

namespace {

constexpr uint16_t kEstimateCard = Rgb565(226, 218, 192);
constexpr uint16_t kEstimateEdge = Rgb565(90, 70, 40);
constexpr uint16_t kEstimateBand = Rgb565(60, 56, 80);

SourceImage EstimateFrame(int32_t w, int32_t h, bool tabRight) {
    SourceImage image(w, h, 31, kEstimateCard);
    // The order is top, left, bottom, right with the last two exclusive, while Colour takes x
    // first. Only the far sides are clipped, so top and left must not be negative.
    auto fill = [&](int32_t top, int32_t left, int32_t bottom, int32_t right, uint16_t colour) {
        for (int32_t y = top; y < bottom && y < h; ++y)
            for (int32_t x = left; x < right && x < w; ++x) image.Colour(x, y) = colour;
    };
    fill(0, 0, 2, w, kEstimateEdge);
    fill(h - 2, 0, h, w, kEstimateEdge);
    fill(0, 0, h, 2, kEstimateEdge);
    fill(0, w - 2, h, w, kEstimateEdge);
    // The band behind the icon and the name (the icon sits at 24, 37 in both layouts).
    fill(33, 20, 75, w - 14, kEstimateBand);
    // A tab on the side the point lies on.
    if (tabRight) {
        fill(4, w - 12, 14, w - 4, kEstimateEdge);
    } else {
        fill(4, 4, 14, 12, kEstimateEdge);
    }
    return image;
}

}  // namespace

std::vector<uint8_t> BuildEstimateFrames() {
    YPFFileDesc file;
    YPFObjectDesc& object = file.objects.emplace_back();
    // The nesting of the loops sets the frame numbers: the size gives 0 or 2 and the tab side adds
    // 0 or 1, so the small window with its tab on the right is frame 3.
    for (bool small : {false, true})
        for (bool tabRight : {false, true}) {
            const int32_t w = small ? kEstimateSmallWidth : kEstimateLargeWidth;
            const int32_t h = small ? kEstimateSmallHeight : kEstimateLargeHeight;
            object.frames.push_back(YPFFrameDesc::FromImage(EstimateFrame(w, h, tabRight), 0, 0));
        }
    return file.Build();
}

}  // namespace worldgen
