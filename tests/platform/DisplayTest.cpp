// Widening 16-bit pixels for the window: every value of both layouts against the exact scaling
// of each channel to 0..255, and the known widening of single colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/Display.h"
#include "tests/support/TestSeed.h"

namespace {

// Each widened channel lies within one step of the exact scaling, and both ends are exact, so
// black stays black and full intensity stays full.
void ExpectChannel(uint32_t widened, uint32_t value, uint32_t max, uint32_t pixel) {
    // One fives step of 31 is about 8.23, so both 8 and 9 pass for value 1. The subtraction runs
    // in double, so a channel below its exact value gives a small negative number and not a
    // wrapped unsigned one.
    const double exact = value * 255.0 / max;
    ASSERT_LT(std::abs(widened - exact), 1.0) << std::hex << pixel;
    if (value == 0 || value == max) {
        ASSERT_EQ(widened, value == 0 ? 0u : 255u) << std::hex << pixel;
    }
}

// All 65536 pixels go through in one call per layout, so a wrong table entry or shift can't hide.
// The channel widths show in the maxima: 5-6-5 has 63 for green and 31 for the others, 5-5-5 has
// 31 throughout. A fatal failure in ExpectChannel leaves only that helper, so the loop goes on to
// the next pixel.
TEST(Widen, EveryPixelScalesEachChannelToTheByteRange) {
    std::vector<uint16_t> all(65536);
    for (uint32_t v = 0; v < all.size(); ++v) all[v] = static_cast<uint16_t>(v);
    std::vector<uint32_t> out565(all.size());
    std::vector<uint32_t> out555(all.size());
    platform::WidenRow565(all.data(), out565.data(), static_cast<int>(all.size()));
    platform::WidenRow555(all.data(), out555.data(), static_cast<int>(all.size()));
    for (uint32_t v = 0; v < all.size(); ++v) {
        const uint32_t a = out565[v];
        ASSERT_EQ(a >> 24, 0xFFu);
        ExpectChannel((a >> 16) & 0xFF, v >> 11, 31, v);
        ExpectChannel((a >> 8) & 0xFF, (v >> 5) & 63, 63, v);
        ExpectChannel(a & 0xFF, v & 31, 31, v);
        // Bit 15 is not part of a 5-5-5 pixel.
        const uint32_t b = out555[v];
        // 0x8001 must widen to the same word as 0x0001.
        ASSERT_EQ(b, out555[v & 0x7FFF]);
        ExpectChannel((b >> 16) & 0xFF, (v >> 10) & 31, 31, v);
        ExpectChannel((b >> 8) & 0xFF, (v >> 5) & 31, 31, v);
        ExpectChannel(b & 0xFF, v & 31, 31, v);
    }
}

// Lengths 0 to 40 and source offsets 0 to 2 cover short rows, leftovers after whole blocks and
// sources off their alignment. The furthest pixel read is 2 + 39 = 41, within the 64.
TEST(Widen, TheFastRowsMatchThePlainOnesAtEveryLengthAndOffset) {
    std::mt19937 random(testsupport::TestSeed());
    std::vector<uint16_t> source(64);
    for (uint16_t& p : source) p = static_cast<uint16_t>(random());
    for (int offset = 0; offset < 3; ++offset) {
        for (int count = 0; count <= 40; ++count) {
            // The extra element keeps its filler, so comparing whole vectors also catches a write
            // just past the count, even for a count of 0.
            std::vector<uint32_t> fast(count + 1, 0xABCDEF01);
            std::vector<uint32_t> plain(count + 1, 0xABCDEF01);
            platform::WidenRow565(source.data() + offset, fast.data(), count);
            platform::WidenRow565Reference(source.data() + offset, plain.data(), count);
            ASSERT_EQ(fast, plain) << offset << " " << count;
            platform::WidenRow555(source.data() + offset, fast.data(), count);
            platform::WidenRow555Reference(source.data() + offset, plain.data(), count);
            ASSERT_EQ(fast, plain) << offset << " " << count;
            // Rows written past the caches, on a 32-byte boundary and off it.
            for (const auto layout : {platform::FrameLayout::Rgb565, platform::FrameLayout::Rgb555}) {
                // Here plain still holds the 5-5-5 row, so it is filled again for the layout under
                // test.
                platform::WidenRow(source.data() + offset, plain.data(), count, layout);
                // A shift of 1, 40 pixels and the filler after them need 42 words. The second
                // shift starts 4 bytes past the boundary.
                alignas(32) uint32_t streamed[48];
                for (const int shift : {0, 1}) {
                    std::fill(std::begin(streamed), std::end(streamed), 0xABCDEF01u);
                    platform::WidenRowStreamed(source.data() + offset, streamed + shift, count, layout);
                    platform::StreamedRowsDone();
                    ASSERT_TRUE(std::equal(plain.begin(), plain.begin() + count, streamed + shift));
                    ASSERT_EQ(streamed[shift + count], 0xABCDEF01u) << offset << " " << count;
                }
            }
        }
    }
}

// Pitches count pixels: source rows are 3 apart and output rows 4, both 2 wide. The second row
// therefore reads from source[3] and writes from out[4], and 0xDEAD and 0xBEEF are never widened.
TEST(Widen, AFrameKeepsItsPitchesAndTouchesNothingPastTheWidth) {
    const uint16_t source[] = {0xF800, 0x07E0, 0xDEAD, 0x001F, 0xFFFF, 0xBEEF};
    std::vector<uint32_t> out(2 * 4, 0x12345678);
    platform::WidenFrame(source, 3, out.data(), 4, 2, 2, platform::FrameLayout::Rgb565);
    EXPECT_EQ(out, (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0x12345678, 0x12345678, 0xFF0000FF,
                                          0xFFFFFFFF, 0x12345678, 0x12345678}));
}

// Failure comes back as a null device with the code in the out parameter, while the display list
// is just empty.
TEST(DisplayList, TheDeviceNeedsTheVideoLayer) {
    int32_t result = 0;
    EXPECT_EQ(platform::DisplayDevice::Create(-1, &result), nullptr);
    EXPECT_EQ(result, platform::DisplayResult::Failed);
    EXPECT_TRUE(platform::ListDisplays().empty());
}

}  // namespace
