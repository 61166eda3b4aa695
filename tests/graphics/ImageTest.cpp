/*
 * Checks how an image holds its pixels, depth plane and per-row runs of (level, length). Most
 * tests build runs with the filler, in the order Begin, AddRun for a row from left to right,
 * EndRow, then Finish, which puts the result into an image of the same size. Others convert alpha
 * bytes or hand over raw run data, which allows malformed rows. RowRuns stops only once the
 * lengths reach the width, so the malformed rows are checked through HasValidRuns and
 * GetUniformLevel instead.
 */
#include <gtest/gtest.h>

#include <vector>

#include "graphics/Image.h"
#include "graphics/PixelMode.h"
#include "tests/graphics/ImageRows.h"

namespace {

TEST(ImageTest, PitchRoundsWidthUpToEight) {
    const std::pair<int, int> cases[] = {{0, 0}, {1, 8}, {8, 8}, {9, 16}, {13, 16}, {16, 16}};
    for (auto [width, pitch] : cases) EXPECT_EQ(Image::PitchFor(width), pitch) << width;
}

TEST(ImageTest, NewPixelsHoldTheColourKeyDepthZero) {
    PixelModeScope mode(PixelMode::Rgb555);
    Image image(3, 2, Image::kWithDepth);
    ASSERT_NE(image.GetPixels(), nullptr);
    // The loop runs over the pitch, not the width: 8 x 2 = 16 entries, so the padding in columns 3
    // to 7 must hold the key too.
    for (int i = 0; i < image.GetPitch() * 2; ++i) EXPECT_EQ(image.GetPixels()[i], 0x7C1F);
    for (int i = 0; i < image.GetPitch() * 2; ++i) EXPECT_EQ(image.GetDepthPlane()[i], 0);
    EXPECT_EQ(image.GetRowTable(), nullptr);

    Image bare(3, 2, Image::kNoPixels);
    EXPECT_EQ(bare.GetPixels(), nullptr);
    EXPECT_EQ(bare.GetDepthPlane(), nullptr);
    // The size still counts two bytes for each pixel of the pitch, 32 in all, although no pixels
    // were allocated.
    EXPECT_EQ(bare.GetMemorySize(), 8u * 2 * 2);
}

TEST(ImageTest, FillerSplitsLongStretches) {
    Image image(5000, 1, Image::kNoPixels);
    Image::AlphaFiller filler(5000, 1);
    filler.Begin();
    filler.AddRun(31, 5000);
    filler.EndRow();
    filler.Finish(image);
    ASSERT_EQ(image.GetRunDataSize(), 6u);
    // A run is 16 bits, high byte first, with the level in the top 5 bits and the length in the
    // low 11, so 2047 is the longest. 5000 splits into 2047 + 2047 + 906; the last is 31 << 11 |
    // 906 = 0xFB8A.
    const uint8_t expected[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFB, 0x8A};
    EXPECT_EQ(std::vector<uint8_t>(image.GetRunData(), image.GetRunData() + 6),
              std::vector<uint8_t>(expected, expected + 6));
    EXPECT_TRUE(image.HasValidRuns());
}

TEST(ImageTest, FillerMergesWithinARowOnly) {
    Image image(2048, 2, Image::kNoPixels);
    Image::AlphaFiller filler(2048, 2);
    filler.Begin();
    filler.AddRun(31, 2047);
    filler.AddRun(31, 1);
    filler.EndRow();
    // Continues the level that ended row 0, yet must start its own run. 1000 + 1048 merge to 2048,
    // one too many for a single run, so 2047 and 1 are stored.
    filler.AddRun(31, 1000);
    filler.AddRun(31, 1048);
    filler.EndRow();
    filler.Finish(image);
    EXPECT_EQ(RowRuns(image, 0), (std::vector<std::pair<int, int>>{{31, 2047}, {31, 1}}));
    EXPECT_EQ(RowRuns(image, 1), (std::vector<std::pair<int, int>>{{31, 2047}, {31, 1}}));
}

TEST(ImageTest, FillerZeroLengthRuns) {
    Image image(4, 1, Image::kNoPixels);
    Image::AlphaFiller filler(4, 1);
    filler.Begin();
    filler.AddRun(5, 0);  // overwritten by the next run of the row
    filler.AddRun(31, 2);
    filler.AddRun(7, 0);  // stays as an empty run
    filler.AddRun(0, 2);
    filler.EndRow();
    filler.Finish(image);
    EXPECT_EQ(RowRuns(image, 0), (std::vector<std::pair<int, int>>{{31, 2}, {7, 0}, {0, 2}}));
    // The empty run adds nothing to the sum 2 + 0 + 2, which still meets the width of 4.
    EXPECT_TRUE(image.HasValidRuns());
}

TEST(ImageTest, FillerSurvivesManyEmptyRunsAndMissingRows) {
    Image image(2, 3, Image::kNoPixels);
    Image::AlphaFiller filler(2, 3);
    filler.Begin();
    filler.AddRun(31, 1);
    // The levels alternate between 1 and 2, so no two neighbouring empty runs share a level.
    for (int i = 0; i < 1000; ++i) filler.AddRun(static_cast<uint8_t>(i % 2 + 1), 0);
    filler.AddRun(31, 1);
    filler.EndRow();
    filler.Finish(image);  // rows 1 and 2 were never written
    EXPECT_TRUE(image.HasValidRuns());
    // A row never written reads as one run of level 0 over the whole width.
    EXPECT_EQ(RowRuns(image, 2), (std::vector<std::pair<int, int>>{{0, 2}}));
}

TEST(ImageTest, AlphaBytesAndTransparency) {
    Image image(4, 2);
    // Bytes become levels 0 to 31: 255 gives 31, 8 gives 1, and 7 drops to 0, so it joins the
    // transparent pixels.
    const uint8_t alpha[] = {0, 0, 255, 8,  //
                             255, 7, 7, 255};
    image.SetAlphaFromBytes(alpha);
    EXPECT_EQ(RowRuns(image, 0), (std::vector<std::pair<int, int>>{{0, 2}, {31, 1}, {1, 1}}));
    EXPECT_EQ(RowRuns(image, 1), (std::vector<std::pair<int, int>>{{31, 1}, {0, 2}, {31, 1}}));
    EXPECT_TRUE(image.IsTransparentAt(1, 0));
    EXPECT_FALSE(image.IsTransparentAt(2, 0));  // first pixel of a run: that run decides
    EXPECT_TRUE(image.IsTransparentAt(1, 1));
    EXPECT_FALSE(image.IsTransparentAt(3, 1));
    // Positions past the right or bottom edge count as transparent.
    EXPECT_TRUE(image.IsTransparentAt(4, 1));
    EXPECT_TRUE(image.IsTransparentAt(0, 2));
    // 32 bytes of pixels, 4 for each of the two rows whatever the size of a pointer, and the run
    // data.
    EXPECT_EQ(image.GetMemorySize(), 8u * 2 * 2 + 2 * 4 + image.GetRunDataSize());
}

TEST(ImageTest, ValidityCheckFindsShortAndStrayRows) {
    Image image(4, 1, Image::kNoPixels);
    auto data = std::make_unique<uint8_t[]>(2);
    // The only run covers 3 of 4 pixels and the data ends there, so the row can't reach the width.
    WriteRun(data.get(), 31, 3);
    auto rows = std::make_unique<const uint8_t*[]>(1);
    rows[0] = data.get();
    image.SetRuns(std::move(data), 2, std::move(rows));
    EXPECT_FALSE(image.HasValidRuns());
}

// The uniform level: each row one run over the whole width, all at one level; anything else,
// and rows pointing outside the run data, give -1 (read within the data only).
TEST(ImageTest, UniformLevelOnlyForOneRunPerRowAtOneLevel) {
    struct Case {
        int width;
        // What is passed to AddRun for each row, not what gets stored: 3000 ends up as 2047 + 953.
        std::vector<std::vector<std::pair<uint8_t, uint16_t>>> rows;
        int level;
    };
    const Case cases[] = {
        {64, {{{16, 64}}, {{16, 64}}, {{16, 64}}}, 16},
        {5, {{{0, 5}}, {{0, 5}}}, 0},
        {5, {{{31, 5}}}, 31},
        {64, {{{16, 64}}, {{17, 64}}}, -1},
        {64, {{{16, 64}}, {{16, 32}, {0, 32}}}, -1},
        // Split into runs of 2047 and the rest.
        {3000, {{{16, 3000}}}, -1},
    };
    for (const Case& c : cases) {
        const int h = static_cast<int>(c.rows.size());
        Image image(c.width, h, Image::kNoPixels);
        Image::AlphaFiller filler(c.width, h);
        filler.Begin();
        for (const auto& row : c.rows) {
            for (const auto& [level, length] : row) filler.AddRun(level, length);
            filler.EndRow();
        }
        filler.Finish(image);
        EXPECT_EQ(image.GetUniformLevel(), c.level) << c.width << " x " << h;
        EXPECT_EQ(image.CopyRuns()->GetUniformLevel(), c.level);
    }
    // A second row starting on the data's last byte.
    Image image(4, 2, Image::kNoPixels);
    auto data = std::make_unique<uint8_t[]>(3);
    WriteRun(data.get(), 16, 4);
    auto rows = std::make_unique<const uint8_t*[]>(2);
    rows[0] = data.get();
    // Row 0 takes bytes 0 and 1. Row 1 starts at byte 2, inside the data, but the second byte of
    // its run would lie past the end.
    rows[1] = data.get() + 2;
    image.SetRuns(std::move(data), 3, std::move(rows));
    EXPECT_EQ(image.GetUniformLevel(), -1);
}

}  // namespace
