// The one in-memory picture: 16-bit pixels in the current pixel mode, run-length rows carrying
// the alpha, and an optional depth plane.
//
// Run-length rows: each run is 2 bytes, byte 0 = level << 3 | (length >> 8) & 7, byte 1 =
// length & 0xFF; level 0 is transparent, 31 opaque; rows are not terminated, a reader stops when
// the lengths reach the width. Every maker of an Image guarantees that each row's runs lie inside
// the run data and add up to the width (HasValidRuns checks it for data from outside); the draw
// loops rely on it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/LObject.h"
#include "graphics/AlignedBuffer.h"

class ByteSource;
class DATFile;
class ImageCoverage;
struct YPFFrame;

inline uint8_t RunLevel(const uint8_t* run) { return static_cast<uint8_t>(run[0] >> 3); }
inline uint32_t RunLength(const uint8_t* run) { return static_cast<uint32_t>(run[0] & 7) << 8 | run[1]; }
inline void WriteRun(uint8_t* run, uint8_t level, uint32_t length) {
    run[0] = static_cast<uint8_t>(level << 3 | ((length >> 8) & 7));
    run[1] = static_cast<uint8_t>(length & 0xFF);
}

class Image : public LObject {
public:
    static constexpr uint32_t kMaxRunLength = 2047;
    // The run level that covers its pixels whole (0 leaves them as they are).
    static constexpr int32_t kOpaqueLevel = 31;
    // Construction flags.
    static constexpr uint8_t kNoPixels = 1;
    static constexpr uint8_t kWithDepth = 2;

    // Width rounded up to a multiple of 8 (0 for width 0): pixel and depth rows suit four-pixel
    // steps.
    static int32_t PitchFor(int32_t width) { return width <= 0 ? 0 : ((width - 1) / 8) * 8 + 8; }

    // Pixels (unless kNoPixels) are filled with the current colour key, padding included; the
    // depth plane (with kWithDepth) with 0. Negative sizes are taken as 0.
    Image(int32_t width, int32_t height, uint8_t flags = 0);
    ~Image() override;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }
    int32_t GetPitch() const { return pitch_; }
    uint16_t* GetPixels() const { return pixels_.Data(); }
    // Entry y points at the first run of row y; null until runs are set.
    const uint8_t* const* GetRowTable() const { return rowTable_.get(); }
    const uint8_t* GetRunData() const { return runData_.get(); }
    // The level of every row when each row is one run over the whole width (a uniform sprite),
    // else -1: the wide blends then make a row's set-up once for the whole image.
    int32_t GetUniformLevel() const { return uniformLevel_; }
    uint32_t GetRunDataSize() const { return runDataSize_; }
    int16_t* GetDepthPlane() const { return depth_.Data(); }
    // The coverage bytes of the whole image in the colour-fill mode (see ImageCoverage), made on
    // first use and dropped when the runs change. The image must have runs. Drawing only: not
    // for several threads at once.
    const uint8_t* GetFillCoverage(bool translucency) const;

    // Takes ownership of the run data and of a row table of height entries pointing into it.
    void SetRuns(std::unique_ptr<uint8_t[]> data, uint32_t size, std::unique_ptr<const uint8_t*[]> rows);
    // A new image of the same size holding a copy of the runs and nothing else (no pixels, no
    // depth): what a drawer gets while the pixels are still being decoded.
    std::unique_ptr<Image> CopyRuns() const;
    // One 8-bit alpha byte per pixel, rows of exactly width bytes; level = byte >> 3. Only for
    // images without runs yet.
    void SetAlphaFromBytes(const uint8_t* alpha);
    // Horizontal coordinate first. The run that starts at x decides, not the one that ends there.
    // Coordinates outside the image count as transparent.
    bool IsTransparentAt(int32_t x, int32_t y) const;
    // Names the image's present content: a new image gets a number no other image had, and any
    // change of its runs, pixels or depth takes another. A frame drawn again where the same
    // contents are drawn the same way shows the same pixels.
    uint64_t GetContentId() const { return contentId_.load(std::memory_order_acquire); }
    // For every writer of the pixels, runs or depth after the image is made, once the writes end.
    void NoteContentChanged() { contentId_.store(NewContentId(), std::memory_order_release); }
    // The image store's accounting (pixels are counted even when absent).
    uint32_t GetMemorySize() const;
    // True when every row's runs stay inside the run data and add up to exactly the width.
    bool HasValidRuns() const;

    // Decoding of a sprite frame's blocks (ImageDecode.cpp). A false answer refuses the frame:
    // its blocks lie outside the entry or do not fit the image, and the image keeps no runs, so
    // it draws nothing.
    // Sets the runs from the frame's run block, or opaque rows when it has none.
    bool ReadAlphaRows(const ByteSource& source, const YPFFrame& frame);
    // Fills the pixels from the colour block and the depth plane from the depth block; needs the
    // runs. `palette` (256 5-6-5 colours) is null for files without one.
    bool DecodePixels(const ByteSource& source, const YPFFrame& frame, uint32_t depthCellSize,
                      const uint16_t* palette);
    bool ReadAlphaRows(DATFile& file, const YPFFrame& frame);
    bool DecodePixels(DATFile& file, const YPFFrame& frame, uint32_t depthCellSize, const uint16_t* palette);
    // The largest colour or depth block a frame may have: the size of each thread's scratch
    // buffer.
    static constexpr uint32_t kScratchSize = 0xFFFF7;

    class AlphaFiller;

protected:
    static uint64_t NewContentId();

    int32_t width_;
    int32_t height_;
    int32_t pitch_;
    AlignedBuffer<uint16_t> pixels_;
    std::unique_ptr<const uint8_t*[]> rowTable_;
    std::unique_ptr<uint8_t[]> runData_;
    uint32_t runDataSize_ = 0;
    int8_t uniformLevel_ = -1;
    AlignedBuffer<int16_t> depth_;
    mutable std::unique_ptr<ImageCoverage> coverage_;
    std::atomic<uint64_t> contentId_{NewContentId()};
};

// Builds run-length rows: Begin, then per row AddRun calls covering the width and EndRow, then
// Finish. A stretch of one level longer than 2047 pixels becomes runs of 2047 and the rest; a
// row's first run never merges with the previous row's last one.
class Image::AlphaFiller : public LObject {
public:
    AlphaFiller(int32_t width, int32_t height);
    ~AlphaFiller() override = default;

    void Begin();
    void AddRun(uint8_t level, uint16_t length);
    void EndRow();
    // Hands the closed rows to the image (run data, size, row table). Rows the image has but the
    // filler never closed are given one transparent run over the width, so that every row of
    // the image can be walked.
    void Finish(Image& image);

    int32_t GetRowsClosed() const { return rowsClosed_; }

private:
    uint8_t* RunAt(size_t position);

    int32_t width_;
    // The buffer grows when a caller writes more runs than the usual (width + 2) per row, so an
    // odd sequence of zero-length runs can never write past it.
    std::vector<uint8_t> runs_;
    size_t write_ = 0;
    int32_t pixelsInRow_ = 0;
    uint8_t lastLevel_ = 0;
    std::vector<uint32_t> rowOffsets_;
    int32_t rowsClosed_ = 0;
};
