/*
 * Turns pictures and depth values into the byte blocks of a sprite frame. Alpha goes into runs,
 * found through a table of row offsets, and colours are stored for the visible pixels alone. The
 * colour block has no positions of its own, so it must come from the same alpha levels as the run
 * block. The depth encoders work apart from the picture, on values and sizes the caller passes.
 */
#include "tools/worldgen/lib/ImageEncoder.h"

namespace worldgen {

namespace {

// Overwrites four bytes that must already exist, so the caller sizes the buffer first.
void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
    out[at + 2] = static_cast<uint8_t>(v >> 16);
    out[at + 3] = static_cast<uint8_t>(v >> 24);
}

// A run is two bytes: the level in the top five bits, then an 11-bit length. Level 31 with length
// 300 gives 0xF9 0x2C.
void PutRun(std::vector<uint8_t>& out, uint8_t level, uint32_t length) {
    out.push_back(static_cast<uint8_t>((level << 3) | ((length >> 8) & 7)));
    out.push_back(static_cast<uint8_t>(length & 0xFF));
}

}  // namespace

// The palette indices stay empty here; fill them before encoding an indexed colour block.
SourceImage::SourceImage(int32_t w, int32_t h, uint8_t level, uint16_t rgb)
    : width(w),
      height(h),
      alpha(static_cast<size_t>(w) * h, level),
      colour(static_cast<size_t>(w) * h, rgb) {}

void AppendRowRuns(std::vector<uint8_t>& out, const uint8_t* levels, int32_t width) {
    int32_t x = 0;
    while (x < width) {
        uint8_t level = levels[x];
        int32_t end = x;
        while (end < width && levels[end] == level) ++end;
        int32_t length = end - x;
        // 2047 is the largest length eleven bits can hold. A stretch of 5000 pixels becomes runs
        // of 2047, 2047 and 906.
        while (length > 2047) {
            PutRun(out, level, 2047);
            length -= 2047;
        }
        PutRun(out, level, static_cast<uint32_t>(length));
        x = end;
    }
}

std::vector<uint8_t> EncodeRunBlock(const SourceImage& image) {
    std::vector<uint8_t> table(static_cast<size_t>(image.height) * 4);
    std::vector<uint8_t> runs;
    for (int32_t y = 0; y < image.height; ++y) {
        // The offset is taken before the row's runs are appended, so it marks where the row
        // begins.
        PutU32(table, static_cast<size_t>(y) * 4, static_cast<uint32_t>(runs.size()));
        AppendRowRuns(runs, image.alpha.data() + static_cast<size_t>(y) * image.width, image.width);
    }
    table.insert(table.end(), runs.begin(), runs.end());
    return table;
}

std::vector<uint8_t> EncodeColourBlock(const SourceImage& image, bool indexed) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < image.alpha.size(); ++i) {
        if (image.alpha[i] == 0) continue;
        if (indexed) {
            out.push_back(image.index[i]);
        } else {
            out.push_back(static_cast<uint8_t>(image.colour[i]));
            out.push_back(static_cast<uint8_t>(image.colour[i] >> 8));
        }
    }
    return out;
}

std::vector<uint8_t> EncodeDepthCells(int32_t width, int32_t height, uint32_t cell, bool wide,
                                      const std::vector<int16_t>& cellValues) {
    std::vector<uint8_t> out;
    if (width <= 0 || height <= 0 || cell == 0) return out;
    // Rounds up so a partly covered cell counts too: a width of 33 with cells of 16 gives 32 / 16
    // + 1 = 3 columns.
    size_t cells = static_cast<size_t>((width - 1) / cell + 1) * ((height - 1) / cell + 1);
    for (size_t i = 0; i < cells; ++i) {
        int16_t v = i < cellValues.size() ? cellValues[i] : 0;
        out.push_back(static_cast<uint8_t>(v));
        if (wide) out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
    }
    return out;
}

// Needs width x height entries in the bit list. The leftmost pixel is the highest bit: x = 10 sets
// 0x20 in the row's second byte.
std::vector<uint8_t> EncodeDepthBits(int32_t width, int32_t height, const std::vector<uint8_t>& bits) {
    std::vector<uint8_t> out;
    if (width <= 0 || height <= 0) return out;
    int32_t rowBytes = (width - 1) / 8 + 1;
    out.assign(static_cast<size_t>(rowBytes) * height, 0);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (bits[static_cast<size_t>(y) * width + x])
                out[static_cast<size_t>(y) * rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    return out;
}

}  // namespace worldgen
