/*
 * Builds images and the run-length rows that carry their alpha. Rows come from AlphaFiller, as in
 * SetAlphaFromBytes, or from a copy in CopyRuns, and both end in SetRuns, which drops the cached
 * coverage, takes a new content number and works out the uniform level again. The filler collects
 * runs in a growing buffer and keeps row starts as offsets until Finish turns them into pointers.
 * The readers walk a row by adding up run lengths.
 */
#include "graphics/Image.h"

#include <algorithm>
#include <cstring>

#include "graphics/ImageCoverage.h"
#include "graphics/PixelMode.h"

Image::Image(int32_t width, int32_t height, uint8_t flags)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), pitch_(PitchFor(width_)) {
    // Counts whole pitch rows, so the fill below reaches the padding too.
    const size_t count = static_cast<size_t>(pitch_) * static_cast<size_t>(height_);
    if (!(flags & kNoPixels)) {
        pixels_.Reset(count);
        std::fill_n(pixels_.Data(), count, GetCurrentColorKey());
    }
    if (flags & kWithDepth) depth_.Reset(count);
}

Image::~Image() = default;

uint64_t Image::NewContentId() {
    // One counter serves all images and threads. Relaxed order is enough, since the numbers only
    // have to differ.
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void Image::SetRuns(std::unique_ptr<uint8_t[]> data, uint32_t size,
                    std::unique_ptr<const uint8_t*[]> rows) {
    runData_ = std::move(data);
    runDataSize_ = size;
    rowTable_ = std::move(rows);
    coverage_.reset();
    NoteContentChanged();
    // Rows are checked against the data's bounds: SetRuns also takes runs not yet validated.
    uniformLevel_ = -1;
    if (!rowTable_ || !runData_ || height_ == 0 || width_ == 0 || runDataSize_ < 2) return;
    const uint8_t* first = runData_.get();
    // The last place where a whole 2-byte run can start; the size test above keeps it from falling
    // before the first byte.
    const uint8_t* last = first + runDataSize_ - 2;
    int8_t level = -1;
    for (int32_t y = 0; y < height_; ++y) {
        const uint8_t* run = rowTable_[y];
        // Row 0 has no earlier level to match. An image wider than 2047 pixels stays at -1, as no
        // single run can span it.
        if (run < first || run > last || RunLength(run) != static_cast<uint32_t>(width_) || (y > 0 && RunLevel(run) != level))
            return;
        level = static_cast<int8_t>(RunLevel(run));
    }
    uniformLevel_ = level;
}

const uint8_t* Image::GetFillCoverage(bool translucency) const {
    if (!coverage_) coverage_ = std::make_unique<ImageCoverage>();
    return coverage_->Rows(*this, translucency);
}

std::unique_ptr<Image> Image::CopyRuns() const {
    auto copy = std::make_unique<Image>(width_, height_, kNoPixels);
    if (!rowTable_ || !runData_) return copy;
    auto data = std::make_unique<uint8_t[]>(std::max<size_t>(runDataSize_, 1));
    std::memcpy(data.get(), runData_.get(), runDataSize_);
    const size_t rows = static_cast<size_t>(std::max(height_, 1));
    auto table = std::make_unique<const uint8_t*[]>(rows);
    // The source's pointers lead into its own data, so each is turned into an offset and applied
    // to the copy.
    for (size_t y = 0; y < static_cast<size_t>(height_); ++y) table[y] = data.get() + (rowTable_[y] - runData_.get());
    copy->SetRuns(std::move(data), runDataSize_, std::move(table));
    return copy;
}

void Image::SetAlphaFromBytes(const uint8_t* alpha) {
    AlphaFiller filler(width_, height_);
    filler.Begin();
    for (int32_t y = 0; y < height_; ++y) {
        const uint8_t* row = alpha + static_cast<size_t>(y) * static_cast<size_t>(width_);
        // Pixels go in singly and AddRun joins equal levels. Bytes 0 to 7 become level 0,
        // transparent, and 248 to 255 become 31, opaque.
        for (int32_t x = 0; x < width_; ++x) filler.AddRun(static_cast<uint8_t>(row[x] >> 3), 1);
        filler.EndRow();
    }
    filler.Finish(*this);
}

bool Image::IsTransparentAt(int32_t x, int32_t y) const {
    if (!rowTable_ || y < 0 || y >= height_ || x >= width_) return true;
    const uint8_t* run = rowTable_[y];
    int32_t end = 0;
    for (;;) {
        end += static_cast<int32_t>(RunLength(run));
        // With runs of 3 and 5 pixels, x = 3 is not below the first end, 3, so the second run,
        // ending at 8, decides. The loop has no bounds check and relies on the lengths reaching
        // the width.
        if (end > x) return RunLevel(run) == 0;
        run += 2;
    }
}

uint32_t Image::GetMemorySize() const {
    // Two bytes per pixel, padding included: a 10 by 4 image has pitch 16 and counts 128 bytes,
    // and as many again for a depth plane.
    const uint32_t plane = static_cast<uint32_t>(pitch_) * static_cast<uint32_t>(height_) * 2;
    uint32_t size = plane;
    if (rowTable_) size += static_cast<uint32_t>(height_) * 4;
    if (runData_) size += runDataSize_;
    if (depth_) size += plane;
    return size;
}

bool Image::HasValidRuns() const {
    if (height_ == 0) return true;
    if (!rowTable_ || !runData_) return false;
    const uint8_t* begin = runData_.get();
    const uint8_t* end = begin + runDataSize_;
    for (int32_t y = 0; y < height_; ++y) {
        const uint8_t* run = rowTable_[y];
        // A row may start right at the end of the data; that passes only at width 0, since
        // otherwise the check for two remaining bytes refuses it.
        if (run < begin || run > end) return false;
        int64_t sum = 0;
        while (sum < width_) {
            if (end - run < 2) return false;
            sum += RunLength(run);
            run += 2;
        }
        if (sum != width_) return false;
    }
    return true;
}

Image::AlphaFiller::AlphaFiller(int32_t width, int32_t height)
    : width_(std::max(width, 0)), rowOffsets_(static_cast<size_t>(std::max(height, 0)) + 1, 0) {
    runs_.resize((static_cast<size_t>(width_) + 2) * static_cast<size_t>(std::max(height, 0)) * 2 + 2);
}

uint8_t* Image::AlphaFiller::RunAt(size_t position) {
    // Growing can move the buffer, so a returned pointer holds only until the next call; that is
    // why positions are kept as offsets.
    if (position + 2 > runs_.size()) runs_.resize(std::max(runs_.size() * 2, position + 2));
    return runs_.data() + position;
}

void Image::AlphaFiller::Begin() {
    write_ = 0;
    pixelsInRow_ = 0;
    rowsClosed_ = 0;
}

void Image::AlphaFiller::AddRun(uint8_t level, uint16_t length) {
    // write_ stays on the open run, not past it. A row's first run is written without looking at
    // lastLevel_, which may still hold the previous row's level.
    if (pixelsInRow_ == 0) {
        WriteRun(RunAt(write_), level, 0);
    } else if (level != lastLevel_) {
        write_ += 2;
        WriteRun(RunAt(write_), level, 0);
    }
    uint32_t remaining = length;
    while (remaining > 0) {
        uint8_t* run = RunAt(write_);
        // A run of 5000 pixels becomes 2047, 2047 and 906. Exactly 2047 fits the first run and
        // leaves no empty one behind it.
        const uint32_t room = kMaxRunLength - RunLength(run);
        if (remaining <= room) {
            WriteRun(run, level, RunLength(run) + remaining);
            break;
        }
        WriteRun(run, level, kMaxRunLength);
        write_ += 2;
        WriteRun(RunAt(write_), level, 0);
        remaining -= room;
    }
    pixelsInRow_ += length;
    lastLevel_ = level;
}

void Image::AlphaFiller::EndRow() {
    pixelsInRow_ = 0;
    // Steps past the open run, so the offset stored below is where the next row starts. Row 0
    // keeps the offset 0 set by the constructor.
    write_ += 2;
    RunAt(write_);
    ++rowsClosed_;
    if (static_cast<size_t>(rowsClosed_) >= rowOffsets_.size()) rowOffsets_.resize(rowsClosed_ + 1);
    rowOffsets_[rowsClosed_] = static_cast<uint32_t>(write_);
}

void Image::AlphaFiller::Finish(Image& image) {
    while (rowsClosed_ < image.GetHeight()) {
        // AddRun takes at most 65535 pixels a call; widths beyond are covered in steps.
        for (int32_t left = image.GetWidth(); left > 0; left -= 0xFFFF)
            AddRun(0, static_cast<uint16_t>(std::min(left, 0xFFFF)));
        // The loop above adds nothing at width 0, so an empty run is written for EndRow to step
        // over.
        if (image.GetWidth() == 0) AddRun(0, 0);
        EndRow();
    }
    const size_t size = write_;
    auto data = std::make_unique<uint8_t[]>(std::max<size_t>(size, 1));
    std::memcpy(data.get(), runs_.data(), size);
    const int32_t rows = std::max(rowsClosed_, 1);
    auto table = std::make_unique<const uint8_t*[]>(static_cast<size_t>(rows));
    // The data no longer moves from here on, so offsets can become pointers.
    for (int32_t y = 0; y < rowsClosed_; ++y) table[y] = data.get() + rowOffsets_[y];
    image.SetRuns(std::move(data), static_cast<uint32_t>(size), std::move(table));
}
