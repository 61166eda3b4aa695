// Sprite files for the tests of the image store, the image library and the animation state.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/ByteSource.h"
#include "graphics/YPFImages.h"
#include "tools/worldgen/lib/YPFWriter.h"

namespace spritetest {

// A frame of w x h pixels of one colour, its anchor at the top-left corner.
inline worldgen::YPFFrameDesc Frame(int32_t w, int32_t h, uint16_t colour) {
    return worldgen::YPFFrameDesc::FromImage(worldgen::SourceImage(w, h, 31, colour), 0, 0);
}

// A frame whose colour block is too short: its decoding is refused.
inline worldgen::YPFFrameDesc BrokenFrame(int32_t w, int32_t h) {
    worldgen::YPFFrameDesc f = Frame(w, h, 0);
    f.colour->resize(1);
    return f;
}

// An action showing frames[i] for durations[i] ms.
inline worldgen::YPFActionDesc Action(const std::vector<uint16_t>& frames, const std::vector<uint32_t>& durations) {
    worldgen::YPFActionDesc a;
    for (size_t i = 0; i < frames.size(); ++i) a.elems.push_back({frames[i], durations[i], {}});
    return a;
}

inline std::unique_ptr<YPFImages> Parse(const worldgen::YPFFileDesc& file) {
    auto images = std::make_unique<YPFImages>();
    images->Parse(std::make_unique<MemorySource>(file.Build()));
    return images;
}

}  // namespace spritetest
