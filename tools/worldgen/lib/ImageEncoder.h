// Encodes pictures into the blocks of a sprite frame: run-length alpha rows with their row table,
// the colour block (5-6-5 values or palette indices) and the depth block in each of its modes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace worldgen {

// A picture to encode: one alpha level (0 transparent .. 31 opaque) and one 5-6-5 colour per
// pixel, row after row. Optional palette indices replace the colours for files with a palette.
struct SourceImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> alpha;
    std::vector<uint16_t> colour;
    std::vector<uint8_t> index;

    SourceImage() = default;
    SourceImage(int32_t w, int32_t h, uint8_t level = 31, uint16_t rgb = 0);
    uint8_t& Alpha(int32_t x, int32_t y) { return alpha[static_cast<size_t>(y) * width + x]; }
    uint16_t& Colour(int32_t x, int32_t y) { return colour[static_cast<size_t>(y) * width + x]; }
};

// Runs of one row: consecutive pixels of one level merge, stretches longer than 2047 split.
void AppendRowRuns(std::vector<uint8_t>& out, const uint8_t* levels, int32_t width);

// The run block: height little-endian row offsets (from the start of the run data), then the
// run data. Its size is what a frame record stores as its run size.
std::vector<uint8_t> EncodeRunBlock(const SourceImage& image);

// The values under visible runs (level above 0), row after row: 16-bit little-endian colours,
// or one palette index byte each when `indexed`.
std::vector<uint8_t> EncodeColourBlock(const SourceImage& image, bool indexed = false);

// Depth blocks. Cells of `cell` x `cell` pixels hold one value each (mode 0: i16, mode 1: u8);
// the cell values come from `cellValue(cx, cy)`. Mode 2: one bit per pixel from `bits`.
std::vector<uint8_t> EncodeDepthCells(int32_t width, int32_t height, uint32_t cell, bool wide,
                                      const std::vector<int16_t>& cellValues);
std::vector<uint8_t> EncodeDepthBits(int32_t width, int32_t height, const std::vector<uint8_t>& bits);

// The 5-6-5 colour of 8-bit red, green and blue.
constexpr uint16_t Rgb565(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

}  // namespace worldgen
