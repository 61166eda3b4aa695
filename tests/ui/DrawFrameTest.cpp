// The nine-piece frame drawn from a sprite made with the world generator's writers.
#include <gtest/gtest.h>

#include "graphics/YPFObject.h"
#include "tests/ui/SpriteRig.h"
#include "ui/core/Pane.h"

namespace {

using uitest::SolidFrame;

// Corners 3 x 2, top and bottom edges 1 x 2, left and right edges 3 x 1; piece i has colour
// 10 + i. The centre (piece 8) only when asked; `pieces` cuts the sprite short.
std::vector<uint8_t> FrameSprite(int pieces) {
    worldgen::YPFFileDesc file;
    auto& o = file.objects.emplace_back();
    const int32_t w[9] = {3, 1, 3, 3, 3, 3, 1, 3, 2};
    const int32_t h[9] = {2, 2, 2, 1, 1, 2, 2, 2, 2};
    for (int i = 0; i < pieces; ++i) o.frames.push_back(SolidFrame(w[i], h[i], static_cast<uint16_t>(10 + i)));
    return file.Build();
}

struct FrameCase {
    const char* name;
    int pieces;
    // (x, y) -> expected colour, 0 = untouched.
    std::vector<std::tuple<int, int, uint16_t>> probes;
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class DrawFrame : public ::testing::TestWithParam<FrameCase> {};

// The frame around (left 4, top 4, right 16, bottom 14) in a 20 x 20 canvas.
TEST_P(DrawFrame, PiecesLandAroundTheInnerRectangle) {
    const FrameCase& c = GetParam();
    uitest::SpriteRig rig(20, 20);
    rig.Install(7, 0, FrameSprite(c.pieces));
    const YPFObject object{7, 0, 0};
    Rect r;
    Pane::DrawFrame(&object, &MakeRect(r, 4, 4, 16, 14));
    for (auto [x, y, colour] : c.probes) EXPECT_EQ(rig.At(x, y), colour) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    Sprites, DrawFrame,
    ::testing::Values(
        FrameCase{"WithCentre",
                  9,
                  {{4, 4, 10},
                   {6, 5, 10},
                   {7, 4, 11},
                   {12, 5, 11},
                   {13, 4, 12},
                   {15, 5, 12},
                   {4, 6, 13},
                   {6, 11, 13},
                   {13, 6, 14},
                   {4, 12, 15},
                   {7, 13, 16},
                   {15, 13, 17},
                   {8, 8, 18},
                   {3, 3, 0},
                   {16, 14, 0}}},
        FrameCase{"WithoutCentre", 8, {{4, 4, 10}, {8, 8, 0}, {15, 13, 17}, {7, 13, 16}}},
        // Pieces missing from the archive count as 0 x 0: the rest is drawn where they put it.
        FrameCase{"MissingPieces", 3, {{4, 4, 10}, {7, 4, 11}, {13, 4, 12}, {8, 8, 0}, {4, 12, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
