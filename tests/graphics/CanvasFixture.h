// Images and canvases for the canvas tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "graphics/Canvas.h"
#include "graphics/Image.h"

using Runs = std::vector<std::pair<int, int>>;  // (level, length) left to right

// An image whose row y has runs[y] (the last entry repeats for the rows beyond), pixel (x, y) =
// pixel(x, y) and, with a depth function, depth (x, y) = depth(x, y).
inline std::unique_ptr<Image> MakeImage(int width, int height, const std::vector<Runs>& runs,
                                        std::function<uint16_t(int, int)> pixel,
                                        std::function<int16_t(int, int)> depth = nullptr) {
    auto image = std::make_unique<Image>(width, height, depth ? Image::kWithDepth : 0);
    Image::AlphaFiller filler(width, height);
    filler.Begin();
    for (int y = 0; y < height; ++y) {
        for (auto [level, length] : runs[std::min<size_t>(y, runs.size() - 1)])
            filler.AddRun(static_cast<uint8_t>(level), static_cast<uint16_t>(length));
        filler.EndRow();
        for (int x = 0; x < width; ++x) {
            image->GetPixels()[y * image->GetPitch() + x] = pixel(x, y);
            if (depth) image->GetDepthPlane()[y * image->GetPitch() + x] = depth(x, y);
        }
    }
    filler.Finish(*image);
    return image;
}

inline std::unique_ptr<Image> SolidImage(int width, int height, uint16_t value, int level = 31) {
    return MakeImage(width, height, {{{level, width}}}, [value](int, int) { return value; });
}

inline uint16_t PixelAt(const Canvas& canvas, int x, int y) {
    return canvas.GetPixels()[y * canvas.GetStride() + x];
}

inline void FillCanvas(Canvas& canvas, uint16_t value) {
    for (int y = 0; y < canvas.GetHeight(); ++y)
        for (int x = 0; x < canvas.GetWidth(); ++x) canvas.GetPixels()[y * canvas.GetStride() + x] = value;
}

inline Rect MakeRectLTRB(int left, int top, int right, int bottom) {
    Rect r;
    return MakeRect(r, left, top, right, bottom);
}
