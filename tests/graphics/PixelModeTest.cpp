/*
 * Pins down how 16-bit pixels are packed, unpacked, converted and keyed in each pixel mode. The
 * functions under test take the mode from shared state and not from an argument, so each check
 * first sets it through PixelModeScope or SelectPixelMode.
 */
#include <gtest/gtest.h>

#include <array>

#include "graphics/PixelMode.h"

namespace {

TEST(PixelModeTest, PackPerMode) {
    struct Case {
        uint8_t r, g, b;
        uint16_t in555, in565;
    };
    // Low bits are cut off, not rounded. 8, 4, 8 shows the difference between the modes: green 4
    // is below a 555 step of 8 and vanishes, giving 0x0401, but is one 565 step of 4, giving
    // 0x0821.
    const Case cases[] = {
        {255, 255, 255, 0x7FFF, 0xFFFF},
        {255, 0, 255, 0x7C1F, 0xF81F},
        {7, 3, 7, 0, 0},
        {8, 4, 8, 0x0401, 0x0821},
        {8, 8, 8, 0x0421, 0x0841},
    };
    for (const Case& c : cases) {
        {
            PixelModeScope mode(PixelMode::Rgb555);
            EXPECT_EQ(PixelPack(c.r, c.g, c.b), c.in555) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        }
        {
            PixelModeScope mode(PixelMode::Rgb565);
            EXPECT_EQ(PixelPack(c.r, c.g, c.b), c.in565) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        }
    }
}

TEST(PixelModeTest, UnpackKeepsLowBitsZero) {
    uint8_t r, g, b;
    {
        PixelModeScope mode(PixelMode::Rgb565);
        PixelUnpack(0xFFFF, &r, &g, &b);
        // Full channels do not come back as 255: 31 * 8 = 248 and 63 * 4 = 252.
        EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{248, 252, 248}));
    }
    {
        PixelModeScope mode(PixelMode::Rgb555);
        PixelUnpack(0x7FFF, &r, &g, &b);
        EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{248, 248, 248}));
    }
}

TEST(PixelModeTest, UnknownModeIsHandledAs565WithoutKey) {
    PixelModeScope mode(PixelMode::Unknown);
    EXPECT_EQ(PixelPack(255, 255, 255), 0xFFFF);
    EXPECT_EQ(GetColorKey(), 0);
    // With no key chosen the key value is 0, so a black pixel counts as the key.
    EXPECT_TRUE(IsColorKey(0));
    EXPECT_EQ(GetCurrentColorKey(), 0);
}

TEST(PixelModeTest, SelectSetsModeAndKeyTogether) {
    // Starting from Unknown makes sure the keys below come from SelectPixelMode and not from an
    // earlier mode.
    PixelModeScope scope(PixelMode::Unknown);
    SelectPixelMode(PixelMode::Rgb555);
    EXPECT_EQ(GetCurrentColorKey(), 0x7C1F);
    EXPECT_TRUE(IsColorKey(0x7C1F));
    SelectPixelMode(PixelMode::Rgb565);
    EXPECT_EQ(GetCurrentColorKey(), 0xF81F);
    EXPECT_FALSE(IsColorKey(0x7C1F));
}

TEST(PixelModeTest, ConversionMovesKeyOntoKey) {
    EXPECT_EQ(Convert565To555(0xFFFF), 0x7FFF);
    EXPECT_EQ(Convert565To555(0xF81F), 0x7C1F);
    EXPECT_EQ(Convert565To555(0x0020), 0x0000);  // the lowest green bit is dropped
    // Green 2 of 63 becomes 1 of 31, which sits at the same 0x0020 bit.
    EXPECT_EQ(Convert565To555(0x0040), 0x0020);
}

TEST(PixelModeTest, FormatProbeLooksAtColourMasksOnly) {
    EXPECT_EQ(PixelFormatKind(0xF800, 0x07E0, 0x001F), 2u);
    EXPECT_EQ(PixelFormatKind(0x7C00, 0x03E0, 0x001F), 1u);
    // The 565 masks with red and blue swapped are refused, so the order of the masks counts as
    // well as their widths.
    EXPECT_EQ(PixelFormatKind(0x001F, 0x07E0, 0xF800), 0u);
    EXPECT_EQ(PixelFormatKind(0x0F00, 0x00F0, 0x000F), 0u);
}

}  // namespace
