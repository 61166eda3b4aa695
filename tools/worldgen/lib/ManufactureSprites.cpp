/*
 * Draws the manufacture window's pictures as plain coloured panels and blocks and packs them into
 * one sprite file. Objects are numbered by the order in which they are added, so a new one belongs
 * at the end. Each object is completed, state included, before the next is added, because adding
 * may move the earlier ones and leave the references stale.
 */
#include "tools/worldgen/lib/ManufactureSprites.h"

#include "tools/worldgen/lib/ImageEncoder.h"
#include "tools/worldgen/lib/UiSprites.h"
#include "tools/worldgen/lib/YPFWriter.h"

namespace worldgen {

namespace {

// Gives the object its one state, made of a single element.
void Still(YPFObjectDesc& object) { object.states.emplace_back().elems = {{1, 0, 100, 0, 0, {}}}; }

}  // namespace

std::vector<uint8_t> BuildManufactureSprites() {
    YPFFileDesc file;
    YPFObjectDesc& frames = file.objects.emplace_back();
    // Four frames with heights 203, 237, 271 and 305; the frame index is (cells - 4) / 2.
    for (int cells = 4; cells <= 10; cells += 2)
        frames.frames.push_back(YPFFrameDesc::FromImage(
            PanelImage(120, 203 + (cells - 4) * 17, Rgb565(50, 45, 40), Rgb565(210, 190, 150)), 0, 0));
    Still(frames);
    YPFObjectDesc& titles = file.objects.emplace_back();
    constexpr int32_t kTitleSizes[4][2] = {{45, 22}, {52, 31}, {41, 31}, {66, 20}};
    for (const auto& size : kTitleSizes)
        titles.frames.push_back(YPFFrameDesc::FromImage(SourceImage(size[0], size[1], 31, Rgb565(230, 200, 90)), 0, 0));
    Still(titles);
    for (const auto& button : {std::pair{52, 14}, std::pair{44, 15}}) {
        YPFObjectDesc& object = file.objects.emplace_back();
        // The looks differ in red alone: 70, 100, 130 and 160.
        for (int look = 0; look < 4; ++look)
            object.frames.push_back(YPFFrameDesc::FromImage(
                PanelImage(button.first, button.second, Rgb565(static_cast<uint8_t>(70 + look * 30), 90, 70), Rgb565(230, 230, 230)), 0, 0));
        Still(object);
    }
    // Kind k becomes object 4 + k. Red reaches 180 and green 215, so both stay within a byte.
    for (int kind = 0; kind < 4; ++kind) {
        YPFObjectDesc& picture = file.objects.emplace_back();
        for (int frame = 0; frame < kManufacturePictureFrames; ++frame)
            picture.frames.push_back(YPFFrameDesc::FromImage(
                SourceImage(kManufacturePictureWidth, kManufacturePictureHeight, 31,
                            Rgb565(static_cast<uint8_t>(60 + kind * 40), static_cast<uint8_t>(40 + frame * 25), 120)),
                0, 0));
        Still(picture);
    }
    return file.Build();
}

}  // namespace worldgen
