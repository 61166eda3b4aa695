#include "platform/Letterbox.h"

#include <algorithm>
#include <cmath>

#include "platform/Display.h"

#ifdef __SSE2__
#include <immintrin.h>
#endif

namespace platform {

namespace {

constexpr int kBlock = 8;

#ifdef __SSE2__
const bool g_pickWide = __builtin_cpu_supports("avx2");

// Eight output pixels a step: the eight frame pixels from the block's first column, permuted.
// Output rows are only sent on: an aligned one is written past the caches.
template <bool kStream>
__attribute__((target("avx2"))) void PickColumnsWide(const uint32_t* widened, const int* first,
                                                     const int32_t* columns, int blocks, uint32_t* out) {
    for (int block = 0; block < blocks; ++block) {
        const __m256i from = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(widened + first[block]));
        const __m256i order = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + block * kBlock));
        const __m256i picked = _mm256_permutevar8x32_epi32(from, order);
        if constexpr (kStream) {
            _mm256_stream_si256(reinterpret_cast<__m256i*>(out + block * kBlock), picked);
        } else {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + block * kBlock), picked);
        }
    }
}
#endif

// The frame's cells each output cell of a run of count shows: the one under its centre, in the
// 16.16 steps the renderer's nearest-neighbour stretch takes, so both pick the same cells.
void NearestCells(int frameCount, int count, std::vector<int>& cells) {
    cells.resize(static_cast<size_t>(count));
    if (count <= 0) return;
    const uint32_t step = (static_cast<uint32_t>(frameCount) << 16) / static_cast<uint32_t>(count);
    uint32_t position = step / 2;
    for (int& cell : cells) {
        cell = std::min(static_cast<int>(position >> 16), frameCount - 1);
        position += step;
    }
}

}  // namespace

void Letterbox::Fit(int frameWidth, int frameHeight, int outputWidth, int outputHeight) {
    frameWidth_ = frameWidth;
    frameHeight_ = frameHeight;
    outputWidth_ = outputWidth;
    outputHeight_ = outputHeight;
    place_ = Place{};
    if (frameWidth > 0 && frameHeight > 0 && outputWidth > 0 && outputHeight > 0) {
        // The renderer's letterbox, in its own single-precision steps: the scale of the side that
        // fills the output, the other side floored and centred; the place's size then goes to
        // logical units and back, which can lose the last column or row.
        const float wanted = static_cast<float>(frameWidth) / static_cast<float>(frameHeight);
        const float real = static_cast<float>(outputWidth) / static_cast<float>(outputHeight);
        float scale = 0;
        int width = outputWidth;
        int height = outputHeight;
        if (std::fabs(wanted - real) < 0.0001f) {
            scale = static_cast<float>(outputWidth) / static_cast<float>(frameWidth);
        } else if (wanted > real) {
            scale = static_cast<float>(outputWidth) / static_cast<float>(frameWidth);
            height = static_cast<int>(std::floor(static_cast<float>(frameHeight) * scale));
            place_.y = (outputHeight - height) / 2;
        } else {
            scale = static_cast<float>(outputHeight) / static_cast<float>(frameHeight);
            width = static_cast<int>(std::floor(static_cast<float>(frameWidth) * scale));
            place_.x = (outputWidth - width) / 2;
        }
        const float logicalWidth = static_cast<float>(width) / scale;
        const float logicalHeight = static_cast<float>(height) / scale;
        place_.width = std::clamp(static_cast<int>(logicalWidth * scale), 0, outputWidth - place_.x);
        place_.height = std::clamp(static_cast<int>(logicalHeight * scale), 0, outputHeight - place_.y);
    }
    NearestCells(frameWidth, place_.width, sourceColumn_);
    NearestCells(frameHeight, place_.height, sourceRow_);
    firstRowOf_.assign(static_cast<size_t>(std::max(frameHeight, 0)) + 1, place_.height);
    for (int row = place_.height - 1; row >= 0; --row) firstRowOf_[static_cast<size_t>(sourceRow_[static_cast<size_t>(row)])] = row;
    for (int y = frameHeight - 1; y >= 0; --y) {
        firstRowOf_[static_cast<size_t>(y)] = std::min(firstRowOf_[static_cast<size_t>(y)], firstRowOf_[static_cast<size_t>(y) + 1]);
    }
    widened_ = std::make_unique_for_overwrite<uint32_t[]>(static_cast<size_t>(std::max(frameWidth, 1)));
    blockFirst_.clear();
    blockColumns_.clear();
#ifdef __SSE2__
    if (!g_pickWide || frameWidth < kBlock || place_.width == frameWidth) return;
    for (int x = 0; x + kBlock <= place_.width; x += kBlock) {
        const int first = std::min(sourceColumn_[static_cast<size_t>(x)], frameWidth - kBlock);
        if (sourceColumn_[static_cast<size_t>(x + kBlock - 1)] - first >= kBlock) {
            // A frame drawn smaller skips columns: its rows are picked one column at a time.
            blockFirst_.clear();
            blockColumns_.clear();
            return;
        }
        blockFirst_.push_back(first);
        for (int i = 0; i < kBlock; ++i) blockColumns_.push_back(sourceColumn_[static_cast<size_t>(x + i)] - first);
    }
#endif
}

void Letterbox::OutputRows(int frameFirst, int frameEnd, int* first, int* end) const {
    const auto at = [&](int y) { return firstRowOf_[static_cast<size_t>(std::clamp(y, 0, frameHeight_))]; };
    *first = place_.y + at(frameFirst);
    *end = place_.y + std::max(at(frameEnd), at(frameFirst));
}

void Letterbox::Draw(const uint16_t* frame, int pitch, FrameLayout layout, int frameFirst, int frameEnd,
                     uint32_t* output, int outputPitch) {
    int first = 0;
    int end = 0;
    OutputRows(frameFirst, frameEnd, &first, &end);
    const bool sameWidth = place_.width == frameWidth_;
    int widenedSource = -1;
    for (int y = first; y < end; ++y) {
        const int source = sourceRow_[static_cast<size_t>(y - place_.y)];
        const uint16_t* row = frame + static_cast<ptrdiff_t>(source) * pitch;
        uint32_t* out = output + static_cast<ptrdiff_t>(y) * outputPitch + place_.x;
        // A frame row shown on several output rows is made again for each from what is still in
        // the caches: the output row before went past them.
        if (sameWidth) {
            WidenRowStreamed(row, out, place_.width, layout);
            continue;
        }
        uint32_t* widened = widened_.get();
        if (source != widenedSource) WidenRow(row, widened, frameWidth_, layout);
        widenedSource = source;
        int x = 0;
#ifdef __SSE2__
        if (!blockFirst_.empty()) {
            const int blocks = static_cast<int>(blockFirst_.size());
            if (reinterpret_cast<uintptr_t>(out) % 32 == 0) {
                PickColumnsWide<true>(widened, blockFirst_.data(), blockColumns_.data(), blocks, out);
            } else {
                PickColumnsWide<false>(widened, blockFirst_.data(), blockColumns_.data(), blocks, out);
            }
            x = blocks * kBlock;
        }
#endif
        const int* column = sourceColumn_.data();
        for (; x < place_.width; ++x) out[x] = widened[column[x]];
    }
    StreamedRowsDone();
}

void Letterbox::PaintBars(uint32_t* output, int outputPitch) const {
    const auto paint = [&](int y, int x, int count) {
        if (count > 0) std::fill_n(output + static_cast<ptrdiff_t>(y) * outputPitch + x, count, 0u);
    };
    const int right = place_.x + place_.width;
    for (int y = 0; y < outputHeight_; ++y) {
        if (y < place_.y || y >= place_.y + place_.height) {
            paint(y, 0, outputWidth_);
        } else {
            paint(y, 0, place_.x);
            paint(y, right, outputWidth_ - right);
        }
    }
}

}  // namespace platform
