/*
 * Runs a Canvas on a surface factory that can be told to fail, to run out of video memory or to
 * hand out another pixel format. The fixture installs the factory; a test then creates a canvas,
 * draws or changes state, and reads the result back. Pixels are indexed by the stride, depth and
 * mask by the pitch, and the two are separate values. Errors arrive as DDError pointers, so a test
 * that catches one also deletes it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/Error.h"
#include "graphics/Canvas.h"
#include "graphics/PixelMode.h"
#include "graphics/Surface.h"
#include "tests/graphics/CanvasFixture.h"

namespace {

class CanvasTest : public ::testing::Test {
protected:
    // Declared before scope_, which takes its address: members are destroyed in reverse order, so
    // the factory outlives the scope.
    SurfaceFactory factory_;
    SurfaceFactoryScope scope_{&factory_};
    PixelModeScope mode_{PixelMode::Rgb565};
};

TEST_F(CanvasTest, CreateSetsBuffersAndDrawState) {
    // Width and expected pitch: 13 is padded to 16, 16 stays, and a canvas of no width still has
    // to get a pixel pointer.
    const std::pair<int, int> pitches[] = {{13, 16}, {16, 16}, {0, 0}};
    for (auto [width, pitch] : pitches) {
        Canvas canvas(width, 3);
        canvas.Create(0);
        EXPECT_EQ(canvas.GetPitch(), pitch);
        EXPECT_GE(canvas.GetStride(), width);
        EXPECT_EQ(canvas.GetStride() % 4, 0);
        ASSERT_NE(canvas.GetPixels(), nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(canvas.GetPixels()) % 8, 0u);
        EXPECT_TRUE(canvas.ArePixelsInSurface());
        EXPECT_FALSE(canvas.IsLocked());
        for (int i = 0; i < pitch * 3; ++i) ASSERT_EQ(canvas.GetDepthBuffer()[i], kEmptyDepth);
        EXPECT_EQ(canvas.GetDrawMode(), DrawMode::Normal);
        EXPECT_EQ(canvas.GetColor(), (Color{0, 0, 0, 255}));
        EXPECT_EQ(canvas.GetDepth(), kEmptyDepth);
        EXPECT_EQ(canvas.GetClipRect(), MakeRectLTRB(0, 0, width, 3));
    }
}

TEST_F(CanvasTest, VideoMemoryFallsBackOnceThenThrows) {
    {
        Canvas canvas(8, 8);
        canvas.Create(1);
        EXPECT_TRUE(canvas.IsVideoMemory());
        EXPECT_TRUE(canvas.GetSurface()->IsVideoMemory());
    }
    factory_.SetVideoMemoryFull(true);
    {
        Canvas canvas(8, 8);
        canvas.Create(1);
        EXPECT_FALSE(canvas.IsVideoMemory());
        EXPECT_FALSE(canvas.GetSurface()->IsVideoMemory());
    }
    // Two failures are queued, so a second attempt would fail as well.
    factory_.FailNextCreates(2, SurfaceResult::OutOfMemory);
    Canvas canvas(8, 8);
    try {
        canvas.Create(0);
        FAIL() << "no error";
    } catch (DDError* error) {
        EXPECT_EQ(error->GetResult(), SurfaceResult::OutOfMemory);
        delete error;
    }
    // The buffers made so far (the mask; depth follows the surface's pitch) stay until the
    // canvas is released.
    EXPECT_NE(canvas.GetMaskBuffer(), nullptr);
    EXPECT_EQ(canvas.GetDepthBuffer(), nullptr);
    canvas.Release();
    EXPECT_EQ(canvas.GetMaskBuffer(), nullptr);
}

TEST_F(CanvasTest, UnknownFormatDrawsIntoItsOwnBuffer) {
    // Red and blue have changed places against 5-6-5. The canvas then reports format 0 and draws
    // into a buffer whose rows are an unpadded 13 pixels.
    factory_.SetFormat(SurfaceFormat{0x001F, 0x07E0, 0xF800});
    Canvas canvas(13, 2);
    canvas.Create(1);
    EXPECT_EQ(canvas.GetPixelFormat(), 0u);
    EXPECT_FALSE(canvas.ArePixelsInSurface());
    EXPECT_EQ(canvas.GetStride(), 13);
    EXPECT_EQ(canvas.GetPitch(), 13);
    canvas.SetColor(Color{255, 255, 255, 255});
    const Rect all = MakeRectLTRB(0, 0, 13, 2);
    canvas.FillRect(&all);
    EXPECT_EQ(PixelAt(canvas, 12, 1), 0xFFFF);
    // No new surface for a canvas that does not draw into one.
    Surface* before = canvas.GetSurface();
    canvas.RecreateSurface();
    EXPECT_EQ(canvas.GetSurface(), before);

    factory_.SetFormat(kFormat555);
    Canvas other(4, 4);
    other.Create(0);
    EXPECT_EQ(other.GetPixelFormat(), 1u);
    EXPECT_TRUE(other.ArePixelsInSurface());
}

TEST_F(CanvasTest, LockRestoresLostVideoSurfaces) {
    Canvas canvas(8, 2);
    canvas.Create(1);
    canvas.SetColor(Color{255, 255, 255, 255});
    const Rect all = MakeRectLTRB(0, 0, 8, 2);
    canvas.GetSurface()->MarkLost();
    // The fill takes the lock itself, which restores the lost surface first, and gives it back
    // when done.
    canvas.FillRect(&all);
    EXPECT_FALSE(canvas.GetSurface()->IsLost());
    EXPECT_EQ(PixelAt(canvas, 7, 1), 0xFFFF);
    EXPECT_FALSE(canvas.GetSurface()->IsLocked());

    // A surface that stays lost: the draw changes nothing and the lock flag is left alone.
    canvas.SetColor(Color{0, 0, 0, 255});
    canvas.GetSurface()->MarkLost();
    canvas.GetSurface()->SetRestoreFails(true);
    EXPECT_EQ(canvas.Lock(), nullptr);
    EXPECT_FALSE(canvas.IsLocked());
    // Without a lock the black fill is dropped, so the earlier white remains.
    canvas.FillRect(&all);
    EXPECT_EQ(PixelAt(canvas, 7, 1), 0xFFFF);

    canvas.GetSurface()->SetRestoreFails(false);
    canvas.RestoreIfLost();
    EXPECT_FALSE(canvas.GetSurface()->IsLost());
    canvas.GetSurface()->SetUnlockFails(true);
    ASSERT_NE(canvas.Lock(), nullptr);
    try {
        canvas.Unlock();
        FAIL() << "no error";
    } catch (DDError* error) {
        delete error;
    }
}

TEST_F(CanvasTest, SystemMemoryIsLockedOnceAtCreation) {
    Canvas canvas(8, 2);
    canvas.Create(0);
    uint16_t* pixels = canvas.GetPixels();
    canvas.GetSurface()->MarkLost();  // drawing goes on into the memory taken at creation
    // Returns the address taken at creation and sets the flag; unlike in video memory, the lost
    // state does not stop it.
    EXPECT_EQ(canvas.Lock(), pixels);
    EXPECT_TRUE(canvas.IsLocked());
    canvas.Unlock();
    EXPECT_FALSE(canvas.IsLocked());
}

TEST_F(CanvasTest, RecreateSurfaceKeepsBuffersAndState) {
    factory_.SetVideoMemoryFull(true);
    Canvas canvas(8, 4);
    canvas.Create(1);
    canvas.SetDepthOffset(7);
    int16_t* depth = canvas.GetDepthBuffer();
    const int before = factory_.GetCreateCount();
    canvas.RecreateSurface();  // no application: not accelerated, so system memory
    EXPECT_EQ(factory_.GetCreateCount(), before + 1);
    EXPECT_FALSE(canvas.IsVideoMemory());
    EXPECT_EQ(canvas.GetDepthBuffer(), depth);
    EXPECT_EQ(canvas.GetDepthOffset(), 7);
    // The pixels belong to the new surface, so a pixel pointer must be fetched again after this
    // call, while the depth pointer stays good.
    EXPECT_EQ(canvas.GetPixels(), canvas.GetSurface()->Pixels());

    factory_.FailNextCreates(2);
    try {
        canvas.RecreateSurface();
        FAIL() << "no error";
    } catch (DDError* error) {
        delete error;
    }
}

TEST_F(CanvasTest, FillRectLevelsFromAlpha) {
    struct Case {
        uint8_t alpha;
        uint32_t translucency;
        uint16_t out;
    };
    // The results fit level 2 x (alpha / 17) + 1 in whole numbers: 16 gives 1, 17 gives 3, 254
    // gives 29 and 255 gives 31. Alpha 0 therefore still draws, at level 1: red 1, green 63 / 31 =
    // 2, blue 1, which is 0x0841. With translucency off the colour is copied whatever its alpha.
    const Case cases[] = {{0, 1, 0x0841}, {16, 1, 0x0841}, {17, 1, 0x18C3}, {254, 1, 0xEF5D},
                          {255, 1, 0xFFFF}, {0, 0, 0xFFFF}, {128, 0, 0xFFFF}};
    for (const Case& c : cases) {
        PixelModeScope mode(PixelMode::Rgb565, c.translucency);
        Canvas canvas(8, 3);
        canvas.Create(0);
        FillCanvas(canvas, 0);
        canvas.SetColor(Color{255, 255, 255, c.alpha});
        const Rect one = MakeRectLTRB(3, 1, 4, 2);  // one pixel: the one-pixel formula
        canvas.FillRect(&one);
        EXPECT_EQ(PixelAt(canvas, 3, 1), c.out) << int(c.alpha);
        EXPECT_EQ(PixelAt(canvas, 4, 1), 0);
    }
}

TEST_F(CanvasTest, FrameInvertAndClip) {
    Canvas canvas(8, 6);
    canvas.Create(0);
    FillCanvas(canvas, 0);
    canvas.SetColor(Color{255, 255, 255, 136});  // level 17
    const Rect frame = MakeRectLTRB(1, 1, 5, 4);
    const Rect clip = MakeRectLTRB(0, 0, 8, 3);
    canvas.SetClipRect(&clip, nullptr);
    canvas.FrameRect(&frame);
    // The corners are blended twice; the bottom side lies outside the clip.
    const uint16_t once = 0x8C51, twice = 0xC638;
    EXPECT_EQ(PixelAt(canvas, 1, 1), twice);
    EXPECT_EQ(PixelAt(canvas, 4, 1), twice);
    EXPECT_EQ(PixelAt(canvas, 2, 1), once);
    EXPECT_EQ(PixelAt(canvas, 1, 2), once);
    EXPECT_EQ(PixelAt(canvas, 2, 2), 0);
    EXPECT_EQ(PixelAt(canvas, 1, 3), 0);

    // The clip set above still holds, so rows from 3 down stay as they are, and columns 8 and 9
    // lie outside the canvas.
    const Rect invert = MakeRectLTRB(6, 0, 10, 10);
    canvas.InvertRect(&invert);
    EXPECT_EQ(PixelAt(canvas, 7, 2), 0xFFFF);
    EXPECT_EQ(PixelAt(canvas, 7, 3), 0);
    EXPECT_EQ(PixelAt(canvas, 5, 2), 0);
}

TEST_F(CanvasTest, ClipRectsAndDrawState) {
    Canvas canvas(10, 10);
    canvas.Create(0);
    const Rect wide = MakeRectLTRB(-5, 2, 20, 8);
    Rect old;
    canvas.SetClipRect(&wide, &old);
    EXPECT_EQ(old, MakeRectLTRB(0, 0, 10, 10));
    EXPECT_EQ(canvas.GetClipRect(), MakeRectLTRB(0, 2, 10, 8));
    // Rows 9 to 11 miss the clip's 2 to 7: the call returns false and leaves an empty clip, but
    // still hands back the old one.
    const Rect apart = MakeRectLTRB(0, 9, 3, 12);
    EXPECT_FALSE(canvas.IntersectClipRect(&apart, &old));
    EXPECT_EQ(old, MakeRectLTRB(0, 2, 10, 8));
    EXPECT_TRUE(Rect::IsEmpty(canvas.GetClipRect()));

    // Of the settings changed here, the depth offset is the one that a reset keeps.
    canvas.SetDepthOffset(20);
    canvas.SetDrawMode(DrawMode::Shadow);
    canvas.SetMaskWrite(1);
    canvas.ResetDrawState();
    EXPECT_EQ(canvas.GetDepthOffset(), 20);
    EXPECT_EQ(canvas.GetDrawMode(), DrawMode::Normal);
    EXPECT_EQ(canvas.GetMaskWrite(), 0u);
    EXPECT_EQ(canvas.GetClipRect(), MakeRectLTRB(0, 0, 10, 10));

    Canvas* previous = Canvas::SetCurrent(&canvas);
    EXPECT_EQ(Canvas::GetCurrent(), &canvas);
    // Put back before canvas goes out of scope, or the current pointer would outlive it.
    EXPECT_EQ(Canvas::SetCurrent(previous), &canvas);
}

TEST_F(CanvasTest, ClearDepthIsCutToTheCanvas) {
    Canvas canvas(8, 4);
    canvas.Create(0);
    std::fill_n(canvas.GetDepthBuffer(), canvas.GetPitch() * 4, 5);
    // Inside the canvas this is columns 6 and 7 of rows 0 and 1; uncut, row -3 would land before
    // the buffer.
    const Rect outside = MakeRectLTRB(6, -3, 40, 2);
    canvas.ClearDepth(&outside);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(canvas.GetDepthBuffer()[y * canvas.GetPitch() + x], x >= 6 && y < 2 ? kEmptyDepth : 5) << x << "," << y;
    canvas.FillMask(3);
    EXPECT_EQ(canvas.GetMaskBuffer()[canvas.GetPitch() * 4 - 1], 3);
}

}  // namespace
