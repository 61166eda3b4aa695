/*
 * Builds the outline in passes over a byte grid: sprite pixels are marked first, then the 3 x 3
 * block round each edge pixel, and at last each cell becomes a run of length 1.
 */
#include "graphics/ModImage.h"

#include <vector>

#include "app/BlackHole.h"
#include "graphics/PixelMode.h"

ModImage::ModImage(const Image& source) : Image(source.GetWidth(), source.GetHeight(), Image::kNoPixels) {
    const int32_t w = width_, h = height_, gw = w + 2;
    // Bit 0: sprite pixel; bit 1: marked. A transparent border of one cell all round.
    std::vector<uint8_t> grid(static_cast<size_t>(gw) * (h + 2), 0);
    // Coordinates shift by one, so -1, w and h are valid here and the neighbour lookups below need
    // no bounds test.
    auto cell = [&](int32_t x, int32_t y) -> uint8_t& { return grid[static_cast<size_t>(y + 1) * gw + (x + 1)]; };
    if (const uint16_t* pixels = source.GetPixels()) {
        const uint16_t key = GetCurrentColorKey();
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                if (pixels[static_cast<size_t>(y) * source.GetPitch() + x] != key) cell(x, y) = 1;
    }
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            if (!(cell(x, y) & 1)) continue;
            const bool edge = !(cell(x, y - 1) & 1) || !(cell(x - 1, y) & 1) || !(cell(x + 1, y) & 1) || !(cell(x, y + 1) & 1);
            if (!edge) continue;
            // Adds bit 1 and leaves bit 0 alone, so the edge test of later pixels still sees the
            // unchanged sprite.
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx)
                    if (cell(x + dx, y + dy) & 1) cell(x + dx, y + dy) |= 2;
        }
    Image::AlphaFiller filler(w, h);
    filler.Begin();
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) filler.AddRun((cell(x, y) & 2) ? 31 : 0, 1);
        filler.EndRow();
    }
    filler.Finish(*this);
}

void DiscardImage(Image* image) {
    if (!image) return;
    if (BlackHole* bin = BlackHole::Instance()) bin->Put(image);
    else delete image;
}
