// The hair preview on the world's preview sprites: nothing before a hair object is chosen, one
// composition per change, and the colour only on the hair shape's pixels.
#include "ui/media/HairShapeControlPane.h"

#include <gtest/gtest.h>

#include <functional>

#include "graphics/Image.h"
#include "graphics/ImageLib.h"
#include "tests/support/TestColours.h"
#include "tests/ui/SpriteRig.h"
#include "tools/worldgen/lib/CharacterContent.h"

namespace {

using testsupport::kRed;

// Tests set the hair through the control's setters, let DrawAt trigger the composition, and then
// read back canvas pixels or the picture pointer. A null GetPicture means that nothing is composed
// at that moment, and an equal pointer after a second draw means that the picture was reused. The
// sprites installed by the constructor serve a test unless it installs its own over them.
class HairShapeControlTest : public ::testing::Test {
protected:
    HairShapeControlTest() {
        // The builder's argument matches the kind that SetHairObject takes: 0 goes under the male
        // entry and 1 under the female one.
        rig_.Install(HairShapeControlPane::kSlot, HairShapeControlPane::kMaleEntry, worldgen::BuildPreviewSprite(0));
        rig_.Install(HairShapeControlPane::kSlot, HairShapeControlPane::kFemaleEntry, worldgen::BuildPreviewSprite(1));
    }

    // Draws the control at (top, left) into the cleared canvas.
    void DrawAt(int32_t top, int32_t left) {
        // With the canvas cleared to 0, a nonzero pixel read afterwards came from this one draw.
        rig_.GetCanvas().ResetDrawState();
        rig_.Fill(0);
        control_.Draw(top, left);
    }

    // Declared before the control, so the rig exists when the control is built and outlives it.
    uitest::SpriteRig rig_{240, 240};
    HairShapeControlPane control_{nullptr};
};

TEST_F(HairShapeControlTest, DrawsNothingBeforeAHairObjectIsChosen) {
    // Shape and colour alone must not produce a picture, because SetHairObject has not run.
    control_.SetHairShape(1);
    control_.SetHairColor(&kRed);
    DrawAt(0, 0);
    EXPECT_EQ(control_.GetPicture(), nullptr);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 240; ++x) ASSERT_EQ(rig_.At(x, y), 0) << x << "," << y;
}

TEST_F(HairShapeControlTest, OnlyTheShapesPixelsTakeTheColourOverTheFigure) {
    ImageLib* lib = ImageLib::Instance();
    // Shapes 0 and 2 take kRed, 1 and 3 take blue, so moving to the next shape changes the colour
    // as well.
    const Color colours[] = {kRed, Color{0, 0, 255, 255}};
    for (uint8_t kind : {0, 1}) {
        for (uint8_t shape = 0; shape < 4; ++shape) {
            SCOPED_TRACE(::testing::Message() << "kind " << int(kind) << " shape " << int(shape));
            const Color& colour = colours[shape % 2];
            control_.SetHairObject(kind, shape, &colour);
            // Unequal, nonzero offsets make a swapped or ignored top and left show up as misplaced
            // pixels.
            constexpr int32_t kTop = 7;
            constexpr int32_t kLeft = 11;
            DrawAt(kTop, kLeft);
            const uint32_t entry = kind ? HairShapeControlPane::kFemaleEntry : HairShapeControlPane::kMaleEntry;
            // Object 0 of the entry holds the figure and object 1 the hair. The figure uses one
            // base frame per kind, while the hair's frame number is the shape itself.
            const YPFObject figure(0, entry, 0);
            const YPFObject hair(0, entry, 1);
            const int32_t baseFrame = kind ? HairShapeControlPane::kFemaleBaseFrame : HairShapeControlPane::kMaleBaseFrame;
            Rect figureBox, hairBox;
            ASSERT_TRUE(lib->GetFrameRect(figure, baseFrame, figureBox));
            ASSERT_TRUE(lib->GetFrameRect(hair, shape, hairBox));
            const Image* figureImage = lib->GetFrameImage(figure, baseFrame);
            const Image* hairImage = lib->GetFrameImage(hair, shape);
            int tinted = 0;
            // Positions relative to the sprites' anchor, which the picture holds at (100, 40).
            for (int32_t y = -100; y < 120; ++y) {
                for (int32_t x = -40; x < 180; ++x) {
                    // Row -100 lands on canvas row 7 + 100 - 100 = 7, and column -40 on 11 + 40 -
                    // 40 = 11.
                    const int32_t cy = kTop + HairShapeControlPane::kAnchorTop + y;
                    const int32_t cx = kLeft + HairShapeControlPane::kAnchorLeft + x;
                    if (cy < 0 || cx < 0 || cy >= 240 || cx >= 240) continue;
                    const auto opaque = [&](const Image* image, const Rect& box) {
                        // The box is tested first so that the image is asked only about points
                        // inside it. Contains takes the row first, IsTransparentAt the column.
                        return Rect::Contains(y, x, box) && !image->IsTransparentAt(x - box.left, y - box.top);
                    };
                    const uint16_t got = rig_.At(cx, cy);
                    // The hair is tested before the figure because it lies on top: where both are
                    // opaque, the tinted hair pixel must show.
                    if (opaque(hairImage, hairBox)) {
                        // 5-6-5: only the channel of the colour is left.
                        const uint16_t others = colour.r ? 0x07FF : 0xFFE0;
                        // For red the mask 0x07FF covers the green and blue bits; for blue 0xFFE0
                        // covers red and green.
                        ASSERT_EQ(got & others, 0) << x << "," << y;
                        // Zero passes the mask check too, so an untouched or blackened pixel has
                        // to be ruled out separately.
                        ASSERT_NE(got, 0) << x << "," << y;
                        ++tinted;
                    } else if (opaque(figureImage, figureBox)) {
                        const uint16_t pixel = figureImage->GetPixels()[(y - figureBox.top) * figureImage->GetPitch() +
                                                                        (x - figureBox.left)];
                        ASSERT_EQ(got, pixel) << x << "," << y;
                    } else {
                        ASSERT_EQ(got, 0) << x << "," << y;
                    }
                }
            }
            // Without a lower bound, an empty hair frame would pass the loop with no tinted pixel
            // ever checked.
            EXPECT_GT(tinted, 20);
        }
    }
}

TEST_F(HairShapeControlTest, EverySetterRecomposesOnce) {
    control_.SetHairObject(0, 1, &kRed);
    // Setting the object composes nothing by itself; the picture appears at the next draw.
    EXPECT_EQ(control_.GetPicture(), nullptr);
    DrawAt(0, 0);
    const Image* picture = control_.GetPicture();
    ASSERT_NE(picture, nullptr);
    DrawAt(0, 0);
    EXPECT_EQ(control_.GetPicture(), picture) << "drawn again from the cache";

    // The values repeat those already in force, so the picture must be dropped even when nothing
    // differs.
    const std::function<void()> setters[] = {
        [&] { control_.SetHairColor(&kRed); },  // the same colour too
        [&] { control_.SetHairShape(1); },
        [&] { control_.SetHairObject(0, 1, &kRed); },
    };
    for (const auto& set : setters) {
        set();
        EXPECT_EQ(control_.GetPicture(), nullptr);
        DrawAt(0, 0);
        picture = control_.GetPicture();
        ASSERT_NE(picture, nullptr);
        DrawAt(0, 0);
        EXPECT_EQ(control_.GetPicture(), picture);
    }
    // A shape the sprite does not have leaves only the figure.
    control_.SetHairShape(9);
    DrawAt(0, 0);
    ASSERT_NE(control_.GetPicture(), nullptr);
}

}  // namespace

namespace {

TEST_F(HairShapeControlTest, AColourLayerWiderThanTheShapeTintsOnlyTheShape) {
    // A 20 x 20 figure, shape 0 a 6 x 4 block at its top-left corner, and a colour layer over the
    // whole figure: the layer may only tint what the shape covered.
    constexpr uint16_t kFigure = 0x39E7;
    worldgen::YPFFileDesc file;
    file.objects.resize(3);
    // The figure is drawn from frame kMaleBaseFrame, so the frames before it must be present to
    // give it that index.
    for (int f = 0; f <= HairShapeControlPane::kMaleBaseFrame; ++f)
        file.objects[0].frames.push_back(uitest::SolidFrame(20, 20, kFigure));
    worldgen::YPFFrameDesc shape = uitest::SolidFrame(6, 4, 0xE71C);
    shape.hasDepth = true;
    file.objects[1].frames.push_back(shape);
    // The colour layer is 20 x 20 against the shape's 6 x 4, so a tint not limited by the shape
    // would spread over the figure.
    file.objects[2].frames.push_back(uitest::SolidFrame(20, 20, 0xFFFF));
    // Takes the place of the male sprite that the constructor installed under the same slot and
    // entry.
    rig_.Install(HairShapeControlPane::kSlot, HairShapeControlPane::kMaleEntry, file.Build());

    control_.SetHairObject(0, 0, &kRed);
    DrawAt(0, 0);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x) {
            const uint16_t got = rig_.At(HairShapeControlPane::kAnchorLeft + x, HairShapeControlPane::kAnchorTop + y);
            // Of the 400 pixels, 6 x 4 = 24 belong to the shape; the other 376 must keep the
            // figure's exact value.
            if (x < 6 && y < 4) {
                ASSERT_EQ(got & 0x07FF, 0) << x << "," << y;
                ASSERT_NE(got, 0) << x << "," << y;
            } else {
                ASSERT_EQ(got, kFigure) << x << "," << y;
            }
        }
}

}  // namespace
