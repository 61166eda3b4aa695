/*
 * Decodes frames built in memory and checks the pixels, transparency and depth that come out. A
 * fixture encodes a picture into blocks, lays them one after another and records their positions;
 * a test may then alter that record or the bytes before decoding. Decoding has two steps in a
 * fixed order: the alpha runs are read first, then the colours and depth, which rely on them. A
 * refused frame leaves the image without a row table, and the damage tests check for exactly that.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "graphics/ByteSource.h"
#include "graphics/Image.h"
#include "graphics/PixelMode.h"
#include "graphics/YPFImages.h"
#include "tools/worldgen/lib/ImageEncoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A frame's blocks laid one after another in an entry, with the frame record pointing at them.
struct FrameFixture {
    Bytes bytes;
    YPFFrame frame;

    explicit FrameFixture(const worldgen::SourceImage& image, bool indexed = false) {
        frame.right = image.width;
        frame.bottom = image.height;
        Bytes runs = worldgen::EncodeRunBlock(image);
        frame.runTablePos = 0;
        // The run block opens with a table of four bytes per row, and the runs follow it. With the
        // two rows of Sample the first run is at byte 8, which the damage cases below rely on.
        frame.runDataPos = image.height * 4;
        frame.runDataSize = static_cast<int32_t>(runs.size()) - image.height * 4;
        bytes = runs;
        Bytes colours = worldgen::EncodeColourBlock(image, indexed);
        frame.flags |= YPFFrame::kHasColour;
        // The position has to be taken before the block is appended, while the size is still the
        // offset where it will start.
        frame.colourPos = static_cast<int32_t>(bytes.size());
        frame.colourSize = static_cast<int32_t>(colours.size());
        bytes.insert(bytes.end(), colours.begin(), colours.end());
    }
    // Adds a depth block behind whatever the entry already holds.
    void SetDepth(uint8_t mode, int16_t z, const Bytes& block) {
        frame.flags |= YPFFrame::kHasDepth;
        frame.depthMode = mode;
        frame.zHeight = z;
        frame.depthPos = static_cast<int32_t>(bytes.size());
        frame.depthSize = static_cast<int32_t>(block.size());
        bytes.insert(bytes.end(), block.begin(), block.end());
    }
    std::unique_ptr<Image> Decode(uint32_t cell = 4, const uint16_t* palette = nullptr, bool* ok = nullptr) const {
        // The image is given only the planes the frame has: depth when a depth block was set, and
        // no pixels when there is no colour.
        uint8_t flags = (frame.flags & YPFFrame::kHasDepth) ? Image::kWithDepth : 0;
        if (!(frame.flags & YPFFrame::kHasColour)) flags |= Image::kNoPixels;
        auto image = std::make_unique<Image>(frame.Width(), frame.Height(), flags);
        MemorySource source(bytes);
        // If the runs are refused, the second step is skipped. The image is returned either way so
        // that a test can look at what a failure left behind.
        bool done = image->ReadAlphaRows(source, frame) && image->DecodePixels(source, frame, cell, palette);
        if (ok) *ok = done;
        return image;
    }
};

// 3 x 2: an opaque top row of red, green, blue; a bottom row of one clear pixel and white, grey.
worldgen::SourceImage Sample() {
    worldgen::SourceImage image(3, 2, 31, 0);
    image.colour = {0xF800, 0x07E0, 0x001F, 0x1234, 0xFFFF, 0x8410};
    // The colour 0x1234 lies under this clear pixel and must never come out; the tests expect the
    // colour key in its place.
    image.Alpha(0, 1) = 0;
    image.Alpha(2, 1) = 16;
    return image;
}

TEST(ImageDecode, PixelsInBothModes) {
    struct Case {
        uint32_t mode;
        uint16_t key;
        std::vector<uint16_t> pixels;
    };
    const Case cases[] = {
        {PixelMode::Rgb565, 0xF81F, {0xF800, 0x07E0, 0x001F, 0xF81F, 0xFFFF, 0x8410}},
        {PixelMode::Rgb555, 0x7C1F, {0x7C00, 0x03E0, 0x001F, 0x7C1F, 0x7FFF, 0x4210}},
    };
    FrameFixture fixture(Sample());
    for (const Case& c : cases) {
        // The mode has to be set before decoding, because the stored 565 colours are converted as
        // they are read. In 555 green loses its lowest bit: 0x8410 becomes 0x4210.
        PixelModeScope scope(c.mode);
        bool ok = false;
        auto image = fixture.Decode(4, nullptr, &ok);
        ASSERT_TRUE(ok);
        ASSERT_EQ(image->GetPitch(), 8);
        const uint16_t* p = image->GetPixels();
        // Rows are padded from 3 to 8 pixels, so the second row starts at p[8].
        std::vector<uint16_t> got = {p[0], p[1], p[2], p[8], p[9], p[10]};
        EXPECT_EQ(got, c.pixels) << "mode " << c.mode;
        EXPECT_EQ(p[3], c.key) << "padding keeps the colour key";
        EXPECT_TRUE(image->IsTransparentAt(0, 1));
        EXPECT_FALSE(image->IsTransparentAt(1, 1));
        EXPECT_EQ(image->GetDepthPlane(), nullptr);
    }
    EXPECT_EQ(Convert565To555(0xF81F), 0x7C1F);
}

TEST(ImageDecode, PaletteIndices) {
    PixelModeScope scope(PixelMode::Rgb565);
    worldgen::SourceImage picture = Sample();
    picture.index = {1, 2, 3, 0, 255, 4};
    uint16_t palette[256] = {};
    for (int i = 0; i < 256; ++i) palette[i] = static_cast<uint16_t>(0x100 + i);
    FrameFixture fixture(picture, true);
    // One byte per visible pixel: six pixels less the clear one.
    EXPECT_EQ(fixture.frame.colourSize, 5);
    bool ok = false;
    auto image = fixture.Decode(4, palette, &ok);
    ASSERT_TRUE(ok);
    const uint16_t* p = image->GetPixels();
    EXPECT_EQ(p[0], 0x101);
    EXPECT_EQ(p[2], 0x103);
    EXPECT_EQ(p[8], 0xF81F);
    EXPECT_EQ(p[9], 0x1FF);
    EXPECT_EQ(p[10], 0x104);
}

TEST(ImageDecode, DepthModes) {
    // 10 x 6 with cells of 4: 3 columns, 2 rows of cells; the last cut at the edges.
    worldgen::SourceImage picture(10, 6, 31, 0x1111);
    std::vector<int16_t> cells = {13, 2, 4, -6, 8, 10};
    std::vector<uint8_t> bits(60, 0);
    bits[0] = bits[9] = bits[59] = 1;
    struct Case {
        uint8_t mode;
        Bytes block;
        std::function<int16_t(int x, int y)> expected;
    };
    // Finds the cell over a pixel: (9, 5) gives 5 / 4 * 3 + 9 / 4 = 5, the last one.
    auto cellAt = [&](int x, int y) { return cells[static_cast<size_t>(y / 4 * 3 + x / 4)]; };
    // Modes 0 and 1 store half the distance from the frame's height, here 10. A cell of -6 gives
    // 16 >> 1 = 8 in mode 0, while mode 1 reads 250 as positive and gives -240 >> 1 = -120. Mode 2
    // takes the bits as they are, mode 3 fills the plane with the height, and 7, which names no
    // layout, gives 0.
    const Case cases[] = {
        {0, worldgen::EncodeDepthCells(10, 6, 4, true, cells),
         [&](int x, int y) { return static_cast<int16_t>((10 - cellAt(x, y)) >> 1); }},
        {1, worldgen::EncodeDepthCells(10, 6, 4, false, {13, 2, 4, 250, 8, 10}),
         [&](int x, int y) {
             int v = y / 4 == 1 && x / 4 == 0 ? 250 : cellAt(x, y);
             return static_cast<int16_t>((10 - v) >> 1);
         }},
        {2, worldgen::EncodeDepthBits(10, 6, bits), [&](int x, int y) { return int16_t(bits[y * 10 + x]); }},
        {3, {}, [](int, int) { return int16_t(10); }},
        {7, {}, [](int, int) { return int16_t(0); }},
    };
    EXPECT_EQ(cases[0].block.size(), 12u);
    for (const Case& c : cases) {
        FrameFixture fixture(picture);
        fixture.SetDepth(c.mode, 10, c.block);
        bool ok = false;
        auto image = fixture.Decode(4, nullptr, &ok);
        ASSERT_TRUE(ok) << "mode " << int(c.mode);
        const int16_t* plane = image->GetDepthPlane();
        ASSERT_NE(plane, nullptr);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 10; ++x)
                ASSERT_EQ(plane[y * 16 + x], c.expected(x, y)) << "mode " << int(c.mode) << " at " << x << "," << y;
    }
    // The expected values depend on a right shift that rounds down: -3 / 2 would give -1, the
    // shift gives -2.
    EXPECT_EQ((10 - 13) >> 1, -2);
}

TEST(ImageDecode, FrameWithoutRunBlockIsOpaqueAndReadsNothing) {
    YPFFrame frame;
    frame.flags = YPFFrame::kNoRuns;
    frame.right = 5000;
    frame.bottom = 2;
    Image image(5000, 2, Image::kNoPixels);
    // An empty source makes any read fail, so success proves that none was needed.
    MemorySource empty(Bytes{});
    ASSERT_TRUE(image.ReadAlphaRows(empty, frame));
    ASSERT_TRUE(image.DecodePixels(empty, frame, 4, nullptr));
    const uint8_t* row = image.GetRowTable()[1];
    // A run is two bytes: five bits of alpha, then eleven of length, so 2047 is the longest. A row
    // of 5000 is split into 2047 + 2047 + 906, and 906 is 3 * 256 + 0x8A, hence 0xFB, 0x8A.
    const Bytes expected = {0xFF, 0xFF, 0xFF, 0xFF, 0xFB, 0x8A};
    EXPECT_EQ(Bytes(row, row + 6), expected);
    EXPECT_FALSE(image.IsTransparentAt(4999, 1));
}

TEST(ImageDecode, ZeroSizedFrameKeepsNoRuns) {
    YPFFrame frame;
    frame.right = 0;
    frame.bottom = 3;
    Image image(0, 3);
    MemorySource empty(Bytes{});
    EXPECT_TRUE(image.ReadAlphaRows(empty, frame));
    EXPECT_TRUE(image.DecodePixels(empty, frame, 4, nullptr));
    // A missing row table is not an error by itself: here both steps succeed and there is simply
    // nothing to hold. Only their results tell this from a refused frame.
    EXPECT_EQ(image.GetRowTable(), nullptr);
}

// Each damage is refused at the frame: the image keeps no runs and draws nothing.
TEST(ImageDecode, DamagedFramesAreRefused) {
    struct Case {
        const char* what;
        std::function<void(FrameFixture&)> damage;
        uint32_t cell = 4;
    };
    auto setU32 = [](Bytes& b, size_t at, uint32_t v) {
        // Writes the lowest byte first, as the row table stores its offsets.
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    // Byte 4 is the second row's offset, and bytes 8 and 9 are the first run. 0xF8, 4 is an opaque
    // run of 4 in a row of 3, and 0xF8, 1 covers one pixel before the data ends. A top of 3 under
    // a bottom of 2 makes the height -1.
    const Case cases[] = {
        {"run table outside the entry", [](FrameFixture& f) { f.frame.runTablePos = 1000; }},
        {"run data outside the entry", [](FrameFixture& f) { f.frame.runDataSize = 500; }},
        {"run block shorter than its row table", [](FrameFixture& f) { f.frame.runDataSize = -1; }},
        {"row offset outside the run data",
         [&](FrameFixture& f) { setU32(f.bytes, 4, 0x7000); }},
        {"runs longer than the width", [](FrameFixture& f) { f.bytes[8] = 0xF8, f.bytes[9] = 4; }},
        {"runs shorter than the width and the data",
         [](FrameFixture& f) { f.frame.runDataSize = 2, f.bytes[8] = 0xF8, f.bytes[9] = 1; }},
        {"colour block shorter than the visible pixels", [](FrameFixture& f) { f.frame.colourSize -= 1; }},
        {"colour block larger than the scratch buffer",
         [](FrameFixture& f) { f.frame.colourSize = Image::kScratchSize + 1; }},
        {"colour block outside the entry", [](FrameFixture& f) { f.frame.colourPos = 900; }},
        {"depth cell size 0", [](FrameFixture& f) { f.SetDepth(0, 0, {0, 0}); }, 0},
        {"depth block outside the entry", [](FrameFixture& f) { f.SetDepth(2, 0, {}); }},
        {"negative box", [](FrameFixture& f) { f.frame.top = 3; }},
    };
    for (const Case& c : cases) {
        // Damage is done to a fresh fixture, so the cases cannot add up.
        FrameFixture fixture(Sample());
        c.damage(fixture);
        bool ok = true;
        auto image = fixture.Decode(c.cell, nullptr, &ok);
        EXPECT_FALSE(ok) << c.what;
        // This holds for the depth cases too, where the runs were read well and have to be dropped
        // again.
        EXPECT_EQ(image->GetRowTable(), nullptr) << c.what;
    }
}

}  // namespace
