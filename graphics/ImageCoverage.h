// The coverage bytes (see CoverageFillSpan) of a whole image drawn in the colour-fill mode, made
// once per translucency setting and kept with the image: a glyph drawn again is blended straight
// from them, with no walk over its runs. A run's bytes depend on where its first pixel falls
// past an 8-byte boundary, so each row is kept for the four places the image's left edge can
// fall at.
#pragma once

#include <cstdint>
#include <vector>

class Image;

class ImageCoverage {
public:
    // Bytes per kept row: the width rounded up to whole groups of eight, the rest 0.
    static int32_t StrideFor(int32_t width) { return (width + 7) / 8 * 8; }

    // Row y for a left edge at place p (0..3) starts at Rows(...) + (p * height + y) * stride.
    // Made on first use for each translucency setting; the image must have runs.
    const uint8_t* Rows(const Image& image, bool translucency);

private:
    std::vector<uint8_t> rows_[2];
};
