// One frame's blocks: the frame record comes from the first bytes of the input and the blocks it
// points at from the rest, so the decoder sees every combination of sizes and positions.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/ByteSource.h"
#include "graphics/Image.h"
#include "graphics/PixelMode.h"
#include "graphics/YPFImages.h"

namespace {

// Filled by a raw copy of the leading input bytes, so changing the order or size of a field
// changes what existing inputs mean.
struct Head {
    int16_t box[4];
    uint32_t flags;
    int32_t colourPos, colourSize, depthPos, runTablePos, runDataSize;
    uint8_t depthMode, cellSize, mode555, paletted;
    int16_t z;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Head h;
    if (size < sizeof h) return 0;
    std::memcpy(&h, data, sizeof h);
    YPFFrame frame;
    // The remainder keeps the sign (-70 gives -6), so each side lies in -63..63 and a frame can be
    // inverted as well as empty, yet stays small.
    frame.top = h.box[0] % 64;
    frame.left = h.box[1] % 64;
    frame.bottom = h.box[2] % 64;
    frame.right = h.box[3] % 64;
    frame.flags = h.flags;
    frame.colourPos = h.colourPos;
    frame.colourSize = h.colourSize;
    frame.depthMode = h.depthMode;
    frame.zHeight = h.z;
    frame.depthPos = h.depthPos;
    frame.runTablePos = h.runTablePos;
    // The run data follows a table of four bytes per row: table at 100 and height 10 give 140.
    // Unsigned arithmetic lets extreme positions wrap, where signed overflow would be undefined.
    frame.runDataPos = static_cast<int32_t>(static_cast<uint32_t>(h.runTablePos) + 4u * static_cast<uint32_t>(frame.Height()));
    frame.runDataSize = h.runDataSize;
    MemorySource source(std::vector<uint8_t>(data + sizeof h, data + size));
    static uint16_t palette[256];
    PixelModeScope scope(h.mode555 & 1 ? PixelMode::Rgb555 : PixelMode::Rgb565);
    int32_t w = 0, hgt = 0;
    uint8_t flags = 0;
    frame.GetImageGeometry(w, hgt, flags);
    Image image(w, hgt, flags);
    if (image.ReadAlphaRows(source, frame)) {
        // Pixels are decoded only once the alpha rows have been read. The cell size goes in
        // unreduced, 0 to 255.
        image.DecodePixels(source, frame, h.cellSize, h.paletted & 1 ? palette : nullptr);
        if (image.GetRowTable())
            for (int32_t y = 0; y < hgt; ++y)
                for (int32_t x = 0; x < w; ++x) image.IsTransparentAt(x, y);
        image.GetMemorySize();
    }
    return 0;
}
