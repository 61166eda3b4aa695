/*
 * Expands an image's runs into coverage bytes for all four places on the first request for a
 * translucency setting, then returns the kept buffer. Nothing here notices changed runs;
 * Image::SetRuns drops the whole object instead.
 */
#include "graphics/ImageCoverage.h"

#include <algorithm>

#include "graphics/Image.h"
#include "graphics/SpanPixel.h"

const uint8_t* ImageCoverage::Rows(const Image& image, bool translucency) {
    std::vector<uint8_t>& rows = rows_[translucency ? 1 : 0];
    if (!rows.empty()) return rows.data();
    const int32_t width = image.GetWidth(), height = image.GetHeight(), stride = StrideFor(width);
    // The extra byte keeps the buffer non-empty even for an image without area, so empty means not
    // yet made.
    rows.assign(static_cast<size_t>(4) * static_cast<size_t>(height) * static_cast<size_t>(stride) + 1, 0);
    for (uint32_t place = 0; place < 4; ++place) {
        for (int32_t y = 0; y < height; ++y) {
            uint8_t* row = rows.data() + (static_cast<size_t>(place) * height + y) * stride;
            const uint8_t* run = image.GetRowTable()[y];
            for (int32_t x = 0; x < width; run += 2) {
                const int32_t n = std::min(static_cast<int32_t>(RunLength(run)), width - x);
                const uint32_t level = RunLevel(run);
                // Skipped runs keep the zeros from assign. Without translucency each visible run
                // counts as opaque.
                if (level != 0) span::CoverageOfRunAt(row + x, place + static_cast<uint32_t>(x), n, translucency ? level : 31u);
                x += n;
            }
        }
    }
    return rows.data();
}
