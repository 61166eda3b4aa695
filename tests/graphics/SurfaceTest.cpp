/*
 * Checks 16-bit surfaces made by a factory: their row layout, their lock and loss states, and how
 * fills and copies are cut at the edges. Pixels are read straight from the surface memory, so a
 * check sees what the drawing calls stored.
 */
#include <gtest/gtest.h>

#include "graphics/Surface.h"

namespace {

// Steps rows by the pitch, not the width, because rows can carry padding; x and y are not
// range-checked.
uint16_t At(const Surface& s, int x, int y) { return s.Pixels()[y * s.PitchPixels() + x]; }

Rect LTRB(int left, int top, int right, int bottom) {
    Rect r;
    return MakeRect(r, left, top, right, bottom);
}

TEST(SurfaceTest, LayoutLockAndLoss) {
    SurfaceFactory factory;
    int32_t result = 1;
    auto empty = factory.Create(0, 0, true, &result);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(result, SurfaceResult::Ok);
    uint16_t* pixels = nullptr;
    // Neither starting value would pass the checks below, so Lock has to write both outputs.
    int32_t pitch = -1;
    EXPECT_EQ(empty->Lock(&pixels, &pitch), SurfaceResult::Ok);
    EXPECT_NE(pixels, nullptr);
    EXPECT_EQ(pitch, 0);

    auto surface = factory.Create(13, 3, false, &result);
    ASSERT_EQ(surface->Lock(&pixels, &pitch), SurfaceResult::Ok);
    EXPECT_EQ(pitch, 32);  // 16 pixels: a multiple of 4
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pixels) % 16, 0u);
    EXPECT_EQ(surface->Unlock(), SurfaceResult::Ok);
    EXPECT_EQ(surface->Unlock(), SurfaceResult::NotLocked);
    // Once lost, the surface refuses Lock until a Restore succeeds; a failed Restore leaves it
    // lost.
    surface->MarkLost();
    EXPECT_EQ(surface->Lock(&pixels, &pitch), SurfaceResult::Lost);
    surface->SetRestoreFails(true);
    EXPECT_EQ(surface->Restore(), SurfaceResult::Lost);
    surface->SetRestoreFails(false);
    EXPECT_EQ(surface->Restore(), SurfaceResult::Ok);
    EXPECT_EQ(surface->Lock(&pixels, &pitch), SurfaceResult::Ok);

    // A zero size is accepted above, but a negative one yields no surface.
    EXPECT_EQ(factory.Create(-1, 3, false, &result), nullptr);
    EXPECT_EQ(result, SurfaceResult::InvalidParams);
}

TEST(SurfaceTest, FillAndCopyAreCutToBothSurfaces) {
    SurfaceFactory factory;
    int32_t result;
    auto a = factory.Create(6, 4, false, &result);
    auto b = factory.Create(5, 5, false, &result);
    a->Fill(nullptr, 1);
    // Right and bottom are exclusive: cut to the 6 x 4 surface, this leaves columns 4..5 and rows
    // 0..1.
    const Rect part = LTRB(4, -2, 9, 2);
    a->Fill(&part, 2);
    EXPECT_EQ(At(*a, 3, 0), 1);
    EXPECT_EQ(At(*a, 5, 1), 2);
    EXPECT_EQ(At(*a, 5, 2), 1);

    // 7 occurs nowhere in a, so it marks pixels that the copy left alone.
    b->Fill(nullptr, 7);
    // Source rectangle partly outside a; destination partly outside b.
    EXPECT_EQ(b->Copy(3, -1, *a, LTRB(3, -1, 8, 3)), SurfaceResult::Ok);
    // Of the source only columns 3..5 and rows 0..2 are inside a; row 0 lands on row 4 of b,
    // column 3 on column -1, so b gets a(4..5, 0) at (0..1, 4).
    EXPECT_EQ(At(*b, 0, 4), 2);
    EXPECT_EQ(At(*b, 1, 4), 2);
    EXPECT_EQ(At(*b, 2, 4), 7);
    EXPECT_EQ(At(*b, 0, 3), 7);
    // Only the source is lost, which is enough to make the copy fail.
    a->MarkLost();
    EXPECT_EQ(b->Copy(0, 0, *a, LTRB(0, 0, 2, 2)), SurfaceResult::Lost);
}

}  // namespace
