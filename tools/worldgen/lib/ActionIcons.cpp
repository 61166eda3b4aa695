#include "tools/worldgen/lib/ActionIcons.h"

#include <cstdlib>

#include "tools/worldgen/lib/ImageEncoder.h"

namespace worldgen {

namespace {

constexpr int kIconSize = 32;

// A framed square in the colour, with a mark that tells the icons apart: `bars` bars across it.
SourceImage IconPicture(uint16_t colour, int bars, bool diamond) {
    SourceImage img(kIconSize, kIconSize, 31, Rgb565(40, 40, 48));
    for (int y = 2; y < kIconSize - 2; ++y)
        for (int x = 2; x < kIconSize - 2; ++x) {
            const bool inside = diamond ? std::abs(x - kIconSize / 2) + std::abs(y - kIconSize / 2) < 13 : true;
            if (inside) img.Colour(x, y) = colour;
        }
    for (int b = 0; b < bars; ++b) {
        const int y = 6 + b * 4;
        if (y + 2 >= kIconSize - 4) break;
        for (int x = 8; x < kIconSize - 8; ++x) img.Colour(x, y) = img.Colour(x, y + 1) = Rgb565(250, 250, 250);
    }
    return img;
}

}  // namespace

Bytes BuildSkillIconEntry() {
    YPFFileDesc file;
    // Object 0: the skill icons, frame = icon number.
    YPFObjectDesc& skills = file.objects.emplace_back();
    for (int i = 0; i < kSkillIconFrames; ++i) {
        const uint16_t colour = Rgb565(static_cast<uint8_t>(60 + (i * 37) % 190), static_cast<uint8_t>(60 + (i * 71) % 190),
                                       static_cast<uint8_t>(60 + (i * 113) % 190));
        skills.frames.push_back(YPFFrameDesc::FromImage(IconPicture(colour, i % 6, false), 0, 0));
    }
    skills.states.emplace_back().elems = {{1, 0, 100, 0, 0, {}}};
    // Objects 1 to 7: the action icons, a diamond each, told apart by colour and bars.
    for (int code = 1; code <= kActionIconObjects; ++code) {
        YPFObjectDesc& action = file.objects.emplace_back();
        const uint16_t colour = Rgb565(static_cast<uint8_t>(code & 1 ? 230 : 70), static_cast<uint8_t>(code & 2 ? 200 : 60),
                                       static_cast<uint8_t>(code & 4 ? 230 : 60));
        action.frames.push_back(YPFFrameDesc::FromImage(IconPicture(colour, code, true), 0, 0));
        action.states.emplace_back().elems = {{1, 0, 100, 0, 0, {}}};
    }
    return file.Build();
}

}  // namespace worldgen
