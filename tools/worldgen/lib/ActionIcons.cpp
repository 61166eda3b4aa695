/*
 * Starts from the icon file LastingIconFile(1) returns and appends one object for each code from 1
 * to kActionIconObjects, each with a picture painted by ActionIcon. Object numbers are positions
 * in the list, so they equal the codes only while the base file holds exactly one object.
 */
#include "tools/worldgen/lib/ActionIcons.h"

#include <cstdlib>

#include "tools/worldgen/lib/GroupSprites.h"
#include "tools/worldgen/lib/ImageEncoder.h"

namespace worldgen {

namespace {

constexpr int kIconSize = 32;

// A diamond in the colour on a dark square, with `bars` white bars across it.
SourceImage ActionIcon(uint16_t colour, int bars) {
    SourceImage img(kIconSize, kIconSize, 31, Rgb565(40, 40, 48));
    for (int y = 2; y < kIconSize - 2; ++y)
        for (int x = 2; x < kIconSize - 2; ++x)
            if (std::abs(x - kIconSize / 2) + std::abs(y - kIconSize / 2) < 14) img.Colour(x, y) = colour;
    for (int b = 0; b < bars; ++b) {
        // The bars start at row 4 and step by 3, so the seventh one lands on row 22 of 32.
        const int y = 4 + b * 3;
        for (int x = 12; x < kIconSize - 12; ++x) img.Colour(x, y) = Rgb565(250, 250, 250);
    }
    return img;
}

}  // namespace

Bytes BuildSkillIconEntry() {
    YPFFileDesc file = LastingIconFile(1);
    for (int code = 1; code <= kActionIconObjects; ++code) {
        YPFObjectDesc& action = file.objects.emplace_back();
        // Bits 1, 2 and 4 of the code switch the three channels between bright and dim, so the
        // seven codes differ in colour too: code 5 gives 230, 60, 230.
        const uint16_t colour = Rgb565(static_cast<uint8_t>(code & 1 ? 230 : 70), static_cast<uint8_t>(code & 2 ? 200 : 60),
                                       static_cast<uint8_t>(code & 4 ? 230 : 60));
        action.frames.push_back(YPFFrameDesc::FromImage(ActionIcon(colour, code), 0, 0));
        action.states.emplace_back().elems = {{1, 0, 100, 0, 0, {}}};
    }
    return file.Build();
}

}  // namespace worldgen
