// Decoding of the image blocks of a sprite frame into an Image.

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/ByteSource.h"
#include "graphics/Image.h"
#include "graphics/PixelMode.h"
#include "graphics/YPFImages.h"

static_assert(std::endian::native == std::endian::little, "colour blocks are copied as stored");

namespace {

// One per thread, made on the thread's first decode and kept: every block of every frame is read
// through it, so decoding allocates nothing beyond the image's own buffers.
uint8_t* Scratch() {
    thread_local std::unique_ptr<uint8_t[]> buffer;
    // Sized for the largest frame but left unfilled: only the pages a frame's data reaches
    // become resident.
    if (!buffer) buffer = std::make_unique_for_overwrite<uint8_t[]>(Image::kScratchSize);
    return buffer.get();
}

// The library's copy, kept out of line so that the compiler cannot replace it with an inlined
// string move.
__attribute__((noinline)) void LibraryCopy(void* to, const void* from, size_t bytes) {
    void* (*volatile copy)(void*, const void*, size_t) = std::memcpy;
    copy(to, from, bytes);
}

bool Inside(const ByteSource& source, int64_t at, int64_t n) {
    return at >= 0 && n >= 0 && at <= source.GetSize() && n <= source.GetSize() - at;
}

// Checks the rows before the image takes them: every row's runs lie inside the run data and add
// up to exactly the width. Adds up the pixels of visible runs.
bool WalkRows(const uint8_t* const* rows, const uint8_t* begin, const uint8_t* end, int32_t width,
              int32_t height, int64_t* visible) {
    int64_t shown = 0;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* run = rows[y];
        if (run < begin || run > end) return false;
        int64_t x = 0;
        while (x < width) {
            if (end - run < 2) return false;
            const int64_t length = RunLength(run);
            if (RunLevel(run) != 0) shown += length;
            x += length;
            run += 2;
        }
        if (x != width) return false;
    }
    if (visible) *visible = shown;
    return true;
}

// Copies one run of stored 5-6-5 colours (little-endian, any alignment) into the image, turned to
// 5-5-5 on the way when asked. Runs are mostly a few pixels: an inlined string copy would spend
// longer starting than copying, so short runs go by overlapping word moves and long ones by the
// library copy.
void CopyColourRun(uint16_t* out, const uint8_t* in, uint32_t length, bool to555) {
    if (to555) {
        for (uint32_t i = 0; i < length; ++i) {
            uint16_t v;
            std::memcpy(&v, in + 2 * i, 2);
            out[i] = Convert565To555(v);
        }
        return;
    }
    auto* to = reinterpret_cast<uint8_t*>(out);
    const size_t bytes = static_cast<size_t>(length) * 2;
    // Two moves of width w cover any size in [w, 2w]; they may overlap, never pass the run.
    const auto pair = [&]<typename T>(T) {
        T first, last;
        std::memcpy(&first, in, sizeof(T));
        std::memcpy(&last, in + bytes - sizeof(T), sizeof(T));
        std::memcpy(to, &first, sizeof(T));
        std::memcpy(to + bytes - sizeof(T), &last, sizeof(T));
    };
    if (bytes <= 4) {
        if (bytes == 4) pair(uint16_t{});
        else if (bytes == 2) std::memcpy(to, in, 2);
    } else if (bytes <= 8) {
        pair(uint32_t{});
    } else if (bytes <= 16) {
        pair(uint64_t{});
    } else if (bytes <= 32) {
        struct Block { uint64_t a, b; };
        pair(Block{});
    } else {
        LibraryCopy(to, in, bytes);
    }
}

void FillDepth(int16_t* plane, int32_t pitch, int32_t width, int32_t height, const YPFFrame& frame,
               uint32_t s, const uint8_t* data) {
    const int32_t z = frame.zHeight;
    switch (frame.depthMode) {
        case 0:
        case 1: {
            const int32_t cols = (width - 1) / static_cast<int32_t>(s) + 1;
            const int32_t rowsOfCells = (height - 1) / static_cast<int32_t>(s) + 1;
            for (int32_t cy = 0; cy < rowsOfCells; ++cy) {
                for (int32_t cx = 0; cx < cols; ++cx) {
                    const size_t cell = static_cast<size_t>(cy) * cols + cx;
                    const int32_t v = frame.depthMode == 0
                                          ? static_cast<int16_t>(data[2 * cell] | data[2 * cell + 1] << 8)
                                          : data[cell];
                    const auto depth = static_cast<int16_t>((z - v) >> 1);
                    const int64_t y0 = static_cast<int64_t>(cy) * s;
                    const int64_t x0 = static_cast<int64_t>(cx) * s;
                    const int64_t y1 = std::min<int64_t>(height, y0 + s);
                    const int64_t x1 = std::min<int64_t>(width, x0 + s);
                    for (int64_t y = y0; y < y1; ++y)
                        std::fill(plane + y * pitch + x0, plane + y * pitch + x1, depth);
                }
            }
            break;
        }
        case 2: {
            const int32_t rowBytes = (width - 1) / 8 + 1;
            for (int32_t y = 0; y < height; ++y) {
                const uint8_t* bits = data + static_cast<size_t>(y) * rowBytes;
                for (int32_t x = 0; x < width; ++x)
                    plane[static_cast<size_t>(y) * pitch + x] = (bits[x / 8] >> (7 - x % 8)) & 1;
            }
            break;
        }
        case 3:
            for (int32_t y = 0; y < height; ++y)
                std::fill(plane + static_cast<size_t>(y) * pitch, plane + static_cast<size_t>(y) * pitch + width,
                          static_cast<int16_t>(z));
            break;
        default:
            break;
    }
}

// Bytes of the depth block by mode; -1 when the mode needs cells and the cell size is 0.
int64_t DepthBytes(const YPFFrame& frame, uint32_t s, int32_t width, int32_t height) {
    switch (frame.depthMode) {
        case 0:
        case 1: {
            if (s == 0) return -1;
            const int64_t cells = static_cast<int64_t>((width - 1) / static_cast<int64_t>(s) + 1) *
                                  ((height - 1) / static_cast<int64_t>(s) + 1);
            return frame.depthMode == 0 ? 2 * cells : cells;
        }
        case 2:
            return static_cast<int64_t>((width - 1) / 8 + 1) * height;
        default:
            return 0;
    }
}

}  // namespace

bool Image::ReadAlphaRows(const ByteSource& source, const YPFFrame& frame) {
    if (frame.Width() < 0 || frame.Height() < 0 || frame.Width() != width_ || frame.Height() != height_)
        return false;
    if (width_ == 0 || height_ == 0) return true;
    if (frame.flags & YPFFrame::kNoRuns) {
        AlphaFiller filler(width_, height_);
        filler.Begin();
        for (int32_t y = 0; y < height_; ++y) {
            filler.AddRun(31, static_cast<uint16_t>(width_));
            filler.EndRow();
        }
        filler.Finish(*this);
        return true;
    }
    const int64_t tableBytes = static_cast<int64_t>(height_) * 4;
    if (frame.runDataSize < 0 || !Inside(source, frame.runTablePos, tableBytes) ||
        !Inside(source, frame.runDataPos, frame.runDataSize))
        return false;
    std::vector<uint8_t> table(static_cast<size_t>(tableBytes));
    auto data = std::make_unique<uint8_t[]>(static_cast<size_t>(frame.runDataSize));
    if (!source.ReadAt(frame.runTablePos, table.data(), static_cast<uint32_t>(tableBytes)) ||
        !source.ReadAt(frame.runDataPos, data.get(), static_cast<uint32_t>(frame.runDataSize)))
        return false;
    auto rows = std::make_unique<const uint8_t*[]>(static_cast<size_t>(height_));
    rows[0] = data.get();
    for (int32_t y = 1; y < height_; ++y) {
        const uint8_t* p = table.data() + static_cast<size_t>(y) * 4;
        const uint32_t offset = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
        if (offset > static_cast<uint32_t>(frame.runDataSize)) return false;
        rows[y] = data.get() + offset;
    }
    if (!WalkRows(rows.get(), data.get(), data.get() + frame.runDataSize, width_, height_, nullptr)) return false;
    SetRuns(std::move(data), static_cast<uint32_t>(frame.runDataSize), std::move(rows));
    return true;
}

bool Image::DecodePixels(const ByteSource& source, const YPFFrame& frame, uint32_t depthCellSize,
                         const uint16_t* palette) {
    if (width_ == 0 || height_ == 0) return true;
    bool ok = true;
    uint8_t* scratch = Scratch();
    if (pixels_) {
        int64_t visible = 0;
        const uint8_t* data = runData_.get();
        ok = rowTable_ && WalkRows(rowTable_.get(), data, data + runDataSize_, width_, height_, &visible);
        const int64_t needed = visible * (palette ? 1 : 2);
        ok = ok && frame.colourSize >= needed && static_cast<uint32_t>(frame.colourSize) <= kScratchSize &&
             source.ReadAt(frame.colourPos, scratch, static_cast<uint32_t>(frame.colourSize));
        if (ok) {
            const bool to555 = IsRgb555();
            const uint8_t* in = scratch;
            for (int32_t y = 0; y < height_; ++y) {
                const uint8_t* run = rowTable_[y];
                uint16_t* out = pixels_.Data() + static_cast<size_t>(y) * pitch_;
                for (int32_t x = 0; x < width_; run += 2) {
                    const uint32_t length = RunLength(run);
                    if (RunLevel(run) != 0) {
                        if (palette) {
                            for (uint32_t i = 0; i < length; ++i) out[x + i] = palette[in[i]];
                            if (to555)
                                for (uint32_t i = 0; i < length; ++i) out[x + i] = Convert565To555(out[x + i]);
                            in += length;
                        } else {
                            CopyColourRun(out + x, in, length, to555);
                            in += static_cast<size_t>(length) * 2;
                        }
                    }
                    x += static_cast<int32_t>(length);
                }
            }
        }
    }
    if (ok && depth_) {
        const int64_t bytes = DepthBytes(frame, depthCellSize, width_, height_);
        ok = bytes >= 0 && bytes <= kScratchSize &&
             (bytes == 0 || source.ReadAt(frame.depthPos, scratch, static_cast<uint32_t>(bytes)));
        if (ok) FillDepth(depth_.Data(), pitch_, width_, height_, frame, depthCellSize, scratch);
    }
    // A refused frame draws nothing.
    if (!ok) SetRuns(nullptr, 0, nullptr);
    NoteContentChanged();
    return ok;
}
