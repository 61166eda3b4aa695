/*
 * Checks the generated cursor and effect sprites by parsing them from memory and reading them back
 * through YPFImages. A shared check decodes each frame and confirms that actions and states refer
 * to frames and actions that exist. The tests then look at what is particular to each file, such
 * as the cursor's hot spot and colours or the effects' data bytes. Pixel values are compared in
 * RGB565, so the cursor test sets that mode before it decodes.
 */
#include <gtest/gtest.h>

#include <memory>

#include "graphics/ByteSource.h"
#include "graphics/Image.h"
#include "graphics/PixelMode.h"
#include "graphics/YPFImages.h"
#include "tools/worldgen/lib/SpriteContent.h"

namespace {

// A failed parse is recorded but still returns the object, so the caller's later checks run on
// whatever was loaded.
std::unique_ptr<YPFImages> Parse(std::vector<uint8_t> bytes) {
    auto images = std::make_unique<YPFImages>();
    EXPECT_TRUE(images->Parse(std::make_unique<MemorySource>(std::move(bytes))));
    return images;
}

// Every frame of every object decodes; every action and state names frames and actions the
// object has.
void ExpectSound(const YPFImages& y) {
    for (int32_t o = 0; o < y.GetObjectCount(); ++o) {
        for (int32_t f = 0; f < y.GetFrameCount(o); ++f) {
            const YPFFrame* frame = y.GetFrame(o, f);
            int32_t w = 0, h = 0;
            uint8_t flags = 0;
            // The assertion leaves this function alone; the calling test goes on.
            ASSERT_TRUE(frame->GetImageGeometry(w, h, flags));
            Image image(w, h, flags);
            // Alpha rows are read before pixels, and the && skips the pixel step when the first
            // one fails.
            EXPECT_TRUE(image.ReadAlphaRows(*y.GetSource(), *frame) &&
                        image.DecodePixels(*y.GetSource(), *frame, y.GetDepthCellSize(), y.GetPalette()))
                << "object " << o << " frame " << f;
        }
        for (int32_t a = 0; a < y.GetActionCount(o); ++a)
            for (int32_t e = 0; e < y.GetActionElemCount(o, a); ++e) {
                uint16_t frame = 0;
                y.GetActionElem(o, a, e, &frame, nullptr);
                EXPECT_LT(frame, y.GetFrameCount(o));
            }
        for (int32_t s = 0; s < y.GetStateCount(o); ++s)
            for (int32_t e = 0; e < y.GetStateElemCount(o, s); ++e) {
                uint16_t number = 0;
                y.GetStateElem(o, s, e, &number, nullptr, nullptr, nullptr);
                // The element kind decides what the number means: non-zero refers to a frame, zero
                // to an action.
                EXPECT_LT(number, y.GetStateElemKind(o, s, e) ? y.GetFrameCount(o) : y.GetActionCount(o));
            }
    }
}

TEST(SpriteContent, CursorIsAnArrowWithItsShapes) {
    // The mode must be in force before decoding, because the 0x0000 and 0xFFFF below are RGB565
    // values.
    PixelModeScope scope(PixelMode::Rgb565);
    auto cursor = Parse(worldgen::BuildCursorSprite());
    ExpectSound(*cursor);
    ASSERT_GE(cursor->GetStateCount(0), 7);
    ASSERT_GE(cursor->GetActionCount(0), 4);
    EXPECT_GT(cursor->GetActionElemCount(0, 1), 1);
    EXPECT_GT(cursor->GetActionElemCount(0, 3), 1);
    // Starts at a value other than 0, so a call that left it untouched would not pass for frame 0.
    uint16_t frame = 9;
    cursor->GetStateElem(0, 0, 0, &frame, nullptr, nullptr, nullptr);
    Rect box;
    cursor->GetFrameRect(0, frame, box);
    // The box is measured from the anchor, so 0 for top and left puts the anchor on the image's
    // first pixel.
    EXPECT_EQ(box.top, 0) << "the hot spot is the arrow's tip";
    EXPECT_EQ(box.left, 0);
    Image arrow(box.Width(), box.Height());
    ASSERT_TRUE(arrow.ReadAlphaRows(*cursor->GetSource(), *cursor->GetFrame(0, frame)));
    ASSERT_TRUE(arrow.DecodePixels(*cursor->GetSource(), *cursor->GetFrame(0, frame), 4, nullptr));
    EXPECT_FALSE(arrow.IsTransparentAt(0, 0));
    EXPECT_TRUE(arrow.IsTransparentAt(box.Width() - 1, 0));
    EXPECT_EQ(arrow.GetPixels()[0], 0x0000) << "black outline";
    // Row 5, column 2: the pitch is counted in pixels here, not bytes.
    EXPECT_EQ(arrow.GetPixels()[5 * arrow.GetPitch() + 2], 0xFFFF) << "white inside";
}

TEST(SpriteContent, EffectSprites) {
    for (int archive = 0; archive < 3; ++archive) {
        auto effects = Parse(worldgen::BuildEffectSprites(archive));
        ExpectSound(*effects);
        ASSERT_EQ(effects->GetObjectCount(), worldgen::kEffectObjects);
        for (int32_t o = 0; o < effects->GetObjectCount(); ++o) {
            int32_t size = 0;
            ASSERT_NE(effects->GetObjectData(o, &size), nullptr);
            // The data checks below read bytes 0 and 1, so each object needs at least two.
            EXPECT_GE(size, 2);
        }
        EXPECT_EQ(effects->GetObjectData(0)[0], 1);
        EXPECT_EQ(effects->GetObjectData(1)[1], 5);
        EXPECT_EQ(effects->GetStateCount(3), 8) << "directional";
        uint32_t shortest = 0, longest = 0;
        effects->GetActionDuration(2, 0, &shortest, &longest);
        // Object 2 has an action whose length can vary, which shows as two different bounds.
        EXPECT_LT(shortest, longest);
    }
    EXPECT_EQ(worldgen::BuildEmptyDrawOrderTable(), (std::vector<uint8_t>{0, 0, 0, 0}));
}

}  // namespace
