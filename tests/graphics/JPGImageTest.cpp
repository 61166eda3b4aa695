/*
 * Round-trips synthetic pictures: they are encoded with worldgen::EncodeJpeg, decoded by JPGImage,
 * and compared pixel by pixel with PixelPack of the source bytes. BlockPicture makes the sources
 * and ExpectPixels does the comparison, and both the decoder and PixelPack depend on the current
 * pixel mode, so one mode has to stay in force from decoding to comparison. The remaining tests
 * hand over damaged bytes, missing files and oversized files and expect a null image.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <memory>
#include <vector>

#include "graphics/JPGImage.h"
#include "graphics/PixelMode.h"
#include "tests/graphics/ImageRows.h"
#include "tests/support/TempDir.h"
#include "tools/worldgen/lib/JpegWriter.h"

namespace {

// Flat 8 x 8 blocks of colours that sit in the middle of a step of both pixel modes (red and
// blue 8k + 4, green 8k + 2), so the colour transform's rounding by one cannot change a pixel.
std::vector<uint8_t> BlockPicture(int width, int height, int channels) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * channels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Steps of 7 across and 13 down give neighbouring blocks different colours. In a 40 x
            // 24 picture the bottom right block is 4 * 7 + 2 * 13 = 54, so red is 8 * 22 + 4 =
            // 180, green 8 * 14 + 2 = 114 and blue 8 * 13 + 4 = 108.
            const int block = (x / 8) * 7 + (y / 8) * 13;
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * channels];
            if (channels == 1) {
                p[0] = static_cast<uint8_t>(8 * (block % 32) + 4);
            } else {
                p[0] = static_cast<uint8_t>(8 * (block % 32) + 4);
                p[1] = static_cast<uint8_t>(8 * ((block * 5) % 32) + 2);
                p[2] = static_cast<uint8_t>(8 * ((block * 3 + 11) % 32) + 4);
            }
        }
    }
    return pixels;
}

// The source is packed without gaps while image rows are a pitch apart, hence the two index
// formulas. The caller must have checked the image's size first, because the loops run over the
// image's own width and height and would index past a smaller source.
void ExpectPixels(const JPGImage& image, const std::vector<uint8_t>& source, int channels) {
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            const uint8_t* p = &source[(static_cast<size_t>(y) * image.GetWidth() + x) * channels];
            // A grey sample stands for all three channels: 180 in 565 packs as 22, 45, 22, which
            // is 0xB5B6.
            const uint16_t expected = channels == 1 ? PixelPack(p[0], p[0], p[0]) : PixelPack(p[0], p[1], p[2]);
            ASSERT_EQ(image.GetPixels()[y * image.GetPitch() + x], expected) << x << "," << y;
        }
    }
}

TEST(JPGImageTest, DecodesColourAndGreyExactlyInBothModes) {
    for (uint32_t mode : {PixelMode::Rgb555, PixelMode::Rgb565}) {
        PixelModeScope scope(mode);
        for (int channels : {3, 1}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " channels " << channels);
            // 40 x 24 is a whole number of 8 x 8 blocks, 5 by 3, so no block is cut at an edge and
            // each one stays flat.
            const std::vector<uint8_t> source = BlockPicture(40, 24, channels);
            const std::vector<uint8_t> jpeg = worldgen::EncodeJpeg(40, 24, channels, source);
            std::unique_ptr<JPGImage> image(JPGImage::Decode(jpeg.data(), static_cast<uint32_t>(jpeg.size())));
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->GetWidth(), 40);
            EXPECT_EQ(image->GetHeight(), 24);
            EXPECT_EQ(image->GetDepthPlane(), nullptr);
            ExpectPixels(*image, source, channels);
            ASSERT_TRUE(image->HasValidRuns());
            // The last row must be one run over all 40 pixels, with the same 31 that the wide-row
            // test expects of its opaque runs.
            EXPECT_EQ(RowRuns(*image, 23), (std::vector<std::pair<int, int>>{{31, 40}}));
        }
    }
}

TEST(JPGImageTest, WideRowsSplitIntoOpaqueRunsOf2047) {
    const std::vector<uint8_t> jpeg = worldgen::EncodeJpeg(3000, 2, 1, std::vector<uint8_t>(6000, 200), 90);
    std::unique_ptr<JPGImage> image(JPGImage::Decode(jpeg.data(), static_cast<uint32_t>(jpeg.size())));
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->HasValidRuns());
    // A run holds at most 2047 pixels here, so 3000 becomes 2047 + 953, with no gap between them.
    for (int y = 0; y < 2; ++y) EXPECT_EQ(RowRuns(*image, y), (std::vector<std::pair<int, int>>{{31, 2047}, {31, 953}}));
}

// Offset of the height field of the first start-of-frame marker.
size_t FrameHeaderSize(const std::vector<uint8_t>& jpeg) {
    // The search starts behind the two-byte start marker. From the frame marker, two bytes of
    // marker, two of length and one of precision lead to the height at i + 5 and the width at i +
    // 7; the bound keeps all four bytes inside the vector.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) return i + 5;
    // Zero can mean "not found" because a real result is at least 7.
    return 0;
}

TEST(JPGImageTest, DamagedOrUnsupportedDataGivesNull) {
    const std::vector<uint8_t> good = worldgen::EncodeJpeg(64, 64, 3, BlockPicture(64, 64, 3));
    std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() * 2 / 3));
    std::vector<uint8_t> oversized = good;
    const size_t at = FrameHeaderSize(oversized);
    ASSERT_NE(at, 0u);
    // 65000 x 65000: past the pixel limit, though each side is a legal JPEG size.
    for (size_t i : {at, at + 2}) {
        // JPEG sizes are big-endian: 0xFD * 256 + 0xE8 = 65000.
        oversized[i] = 0xFD;
        oversized[i + 1] = 0xE8;
    }
    std::vector<uint8_t> garbage(500);
    // The first bytes come out as 11 and 48, so not even the start marker matches.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
    std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 2);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"truncated", truncated},
        {"cmyk", worldgen::EncodeJpeg(16, 16, 4, std::vector<uint8_t>(16 * 16 * 4, 90))},
        {"oversized header", oversized},
        {"garbage", garbage},
        {"only the start marker", headerOnly},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        // For the empty case data() may be null and the size is 0, so Decode has to cope with that
        // pair as well.
        std::unique_ptr<JPGImage> image(JPGImage::Decode(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())));
        EXPECT_EQ(image, nullptr) << c.name;
    }
}

TEST(JPGImageTest, LoadFileReadsTheWholeFileOrGivesNull) {
    testsupport::TempDir dir;
    const std::vector<uint8_t> jpeg = worldgen::EncodeJpeg(16, 8, 3, BlockPicture(16, 8, 3));
    dir.WriteFile("Zemko800.jpg", std::string(jpeg.begin(), jpeg.end()));
    std::unique_ptr<JPGImage> image(JPGImage::LoadFile(dir.WJoin("Zemko800.jpg").c_str()));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 16);
    EXPECT_EQ(JPGImage::LoadFile(dir.WJoin("Missing.jpg").c_str()), nullptr);

    // Past the cap the file is refused before a byte is read, and standard error says so.
    std::filesystem::resize_file(dir.Join("Zemko800.jpg"), JPGImage::kMaxFileBytes + 1);
    // Capturing has to begin before the load, or the message would go to the real standard error
    // and the search below would find nothing.
    testing::internal::CaptureStderr();
    EXPECT_EQ(JPGImage::LoadFile(dir.WJoin("Zemko800.jpg").c_str()), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Zemko800.jpg is larger than"), std::string::npos);
}

}  // namespace
