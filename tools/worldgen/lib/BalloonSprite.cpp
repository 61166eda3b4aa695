#include "tools/worldgen/lib/BalloonSprite.h"

#include "tools/worldgen/lib/ImageEncoder.h"
#include "tools/worldgen/lib/YPFWriter.h"

namespace worldgen {

namespace {

struct BalloonColours {
    uint16_t fill;
    uint16_t edge;
    uint8_t fillLevel;
};

// Piece i of the nine (0 top-left .. 8 bottom-right): the edge on the outer sides of the piece.
SourceImage Piece(int i, const BalloonColours& c) {
    const int32_t n = kBalloonPiece;
    const bool tail = i == 6;
    SourceImage image(tail ? kBalloonTailWidth : n, tail ? kBalloonTailHeight : n, c.fillLevel, c.fill);
    const int column = i % 3, row = i / 3;
    for (int32_t y = 0; y < n; ++y)
        for (int32_t x = 0; x < image.width; ++x) {
            const bool edge = (row == 0 && y < 2) || (row == 2 && y >= n - 2) || (column == 0 && x < 2) ||
                              (column == 2 && x >= n - 2);
            if (edge) {
                image.Alpha(x, y) = 31;
                image.Colour(x, y) = c.edge;
            }
        }
    if (tail) {
        // Below the corner: a wedge narrowing to a point, its left side the balloon's edge line.
        for (int32_t y = n; y < image.height; ++y) {
            const int32_t reach = (image.height - y) * (image.width - 4) / (image.height - n);
            for (int32_t x = 0; x < image.width; ++x) {
                const bool inside = x >= 4 && x < 4 + reach;
                const bool rim = inside && (x < 6 || x >= 2 + reach);
                image.Alpha(x, y) = inside ? (rim ? 31 : c.fillLevel) : 0;
                image.Colour(x, y) = rim ? c.edge : c.fill;
            }
        }
        // The corner's bottom edge opens where the tail leaves it.
        for (int32_t y = n - 2; y < n; ++y)
            for (int32_t x = 6; x < image.width - 2; ++x) {
                image.Alpha(x, y) = c.fillLevel;
                image.Colour(x, y) = c.fill;
            }
    }
    return image;
}

void AddBalloonObject(YPFFileDesc& file, const BalloonColours& c) {
    YPFObjectDesc& object = file.objects.emplace_back();
    for (int i = 0; i < 9; ++i) object.frames.push_back(YPFFrameDesc::FromImage(Piece(i, c), 0, 0));
}

}  // namespace

std::vector<uint8_t> BuildBalloonSprite() {
    YPFFileDesc file;
    AddBalloonObject(file, {Rgb565(24, 28, 44), Rgb565(225, 225, 235), 26});
    AddBalloonObject(file, {Rgb565(240, 226, 180), Rgb565(110, 80, 40), 31});
    return file.Build();
}

}  // namespace worldgen
