#include "platform/Letterbox.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Display.h"

namespace platform {

namespace {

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
    const size_t rowBytes = static_cast<size_t>(place_.width) * sizeof(uint32_t);
    uint32_t* previous = nullptr;
    int previousSource = -1;
    for (int y = first; y < end; ++y) {
        const int source = sourceRow_[static_cast<size_t>(y - place_.y)];
        uint32_t* out = output + static_cast<ptrdiff_t>(y) * outputPitch + place_.x;
        if (source == previousSource) {
            // A frame row shown on several output rows is scaled once.
            std::memcpy(out, previous, rowBytes);
        } else if (sameWidth) {
            WidenRow(frame + static_cast<ptrdiff_t>(source) * pitch, out, place_.width, layout);
        } else {
            uint32_t* widened = widened_.get();
            WidenRow(frame + static_cast<ptrdiff_t>(source) * pitch, widened, frameWidth_, layout);
            const int* column = sourceColumn_.data();
            for (int x = 0; x < place_.width; ++x) out[x] = widened[column[x]];
        }
        previous = out;
        previousSource = source;
    }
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
