// Frames drawn only where their drawing changed: the record's damage, and a canvas drawn in those
// parts coming out as a whole redraw would.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "graphics/FrameRecord.h"
#include "graphics/SmallDepthCanvas.h"
#include "tests/graphics/CanvasFixture.h"

namespace {

struct Op {
    Rect area;
    // Ops with the same area and key count as the same drawing. A new picture in an unchanged
    // place therefore shows through its key alone, as when 3 becomes 4 in the corner case below.
    uint64_t key;
};

// One frame of ops on a 100 x 70 canvas (7 x 5 cells, the last row and column cut short).
bool Frame(FrameRecord& record, const std::vector<Op>& ops, std::vector<Rect>& damage) {
    // Begin takes width then height, while a Rect is top, left, bottom, right: the full canvas is
    // Begin(100, 70) but Rect{0, 0, 70, 100}. Finish returns false when the frame has to be drawn
    // whole; damage counts only when it returns true.
    record.Begin(100, 70);
    for (const Op& op : ops) record.Add(op.area, op.key);
    return record.Finish(damage);
}

TEST(FrameRecordTest, TheDamageIsTheCellsWhoseDrawingChanged) {
    // Cells are 16 pixels square and damage is widened to them: the sprite {20, 20, 40, 30}
    // dirties {16, 16, 48, 32}. It shares no cell with the corner picture, so swapping those two
    // ops changes the order within no cell.
    const std::vector<Op> base{{Rect{0, 0, 70, 100}, 1}, {Rect{20, 20, 40, 30}, 2}, {Rect{50, 70, 70, 100}, 3}};
    struct Case {
        const char* name;
        std::vector<Op> next;
        std::vector<Rect> damage;
    } cases[] = {
        {"the same frame", base, {}},
        {"a sprite moved a cell right: its old and new cells",
         {{Rect{0, 0, 70, 100}, 1}, {Rect{20, 36, 40, 46}, 2}, {Rect{50, 70, 70, 100}, 3}},
         {Rect{16, 16, 48, 48}}},
        {"a new picture in the corner, cut to the canvas",
         {{Rect{0, 0, 70, 100}, 1}, {Rect{20, 20, 40, 30}, 2}, {Rect{50, 70, 70, 100}, 4}},
         {Rect{48, 64, 70, 100}}},
        {"the same ops in another order",
         {{Rect{0, 0, 70, 100}, 1}, {Rect{50, 70, 70, 100}, 3}, {Rect{20, 20, 40, 30}, 2}},
         {}},
        {"a picture added over the sprite",
         {{Rect{0, 0, 70, 100}, 1}, {Rect{20, 20, 40, 30}, 2}, {Rect{20, 20, 40, 30}, 5}, {Rect{50, 70, 70, 100}, 3}},
         {Rect{16, 16, 48, 32}}},
        {"two changes a cell apart are one part",
         {{Rect{0, 0, 70, 100}, 1}, {Rect{20, 20, 40, 30}, 2}, {Rect{50, 70, 70, 100}, 3}, {Rect{0, 0, 10, 10}, 6},
          {Rect{0, 40, 10, 50}, 6}},
         {Rect{0, 0, 16, 64}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own record, so that base is the frame the next one is compared with.
        FrameRecord record;
        std::vector<Rect> damage;
        EXPECT_FALSE(Frame(record, base, damage)) << "the first frame has nothing to compare with";
        ASSERT_TRUE(Frame(record, c.next, damage));
        EXPECT_EQ(damage, c.damage);
    }
}

TEST(FrameRecordTest, AFrameIsWholeWhenItsCanvasMayHoldSomethingElseOrMostOfItChanged) {
    const std::vector<Op> base{{Rect{0, 0, 70, 100}, 1}};
    std::vector<Rect> damage;
    FrameRecord record;
    Frame(record, base, damage);
    // A true here proves that the record has something to compare with, so a later false comes
    // from the step being tested and not from missing history.
    ASSERT_TRUE(Frame(record, base, damage));

    // An unknown write costs two whole frames: its own, and the next one, which cannot be compared
    // with it.
    record.Begin(100, 70);
    record.Add(Rect{0, 0, 70, 100}, 1);
    record.MarkUnknown();
    EXPECT_FALSE(record.Finish(damage)) << "a write no key names";
    EXPECT_FALSE(Frame(record, base, damage)) << "after an unknown write there is nothing to compare with";
    ASSERT_TRUE(Frame(record, base, damage));

    record.Forget();
    EXPECT_FALSE(Frame(record, base, damage)) << "forgotten";

    // The call after Forget was recorded too, so there is a frame to compare with and only the
    // amount decides: {0, 0, 64, 100} touches 4 rows of 7 cells, 28 of 35.
    EXPECT_FALSE(Frame(record, {{Rect{0, 0, 70, 100}, 1}, {Rect{0, 0, 64, 100}, 7}}, damage))
        << "more than half of the cells changed";

    record.Begin(120, 70);
    record.Add(Rect{0, 0, 70, 120}, 1);
    EXPECT_FALSE(record.Finish(damage)) << "another size";

    // Many scattered changes cost more in parts than whole.
    FrameRecord scattered;
    std::vector<Op> dots{{Rect{0, 0, 600, 800}, 1}};
    auto frame = [&](const std::vector<Op>& ops) {
        scattered.Begin(800, 600);
        for (const Op& op : ops) scattered.Add(op.area, op.key);
        return scattered.Finish(damage);
    };
    frame(dots);
    // Sixty dots, twelve to a row, each inside one cell and four cells from its neighbours, so
    // they do not join. They change only 60 of 50 x 38 = 1900 cells, far below half, which leaves
    // the number of parts as the reason for a whole redraw.
    for (int i = 0; i < 60; ++i) dots.push_back({Rect{(i / 12) * 64, (i % 12) * 64, (i / 12) * 64 + 8, (i % 12) * 64 + 8}, 9});
    EXPECT_FALSE(frame(dots));
}

// A scene of every operation a frame records, varied by frame number: a ground, sprites that
// move, a translucent panel, tiles, text, a depth-tested pair and an inverted box.
struct Scene {
    std::unique_ptr<Image> ground = SolidImage(64, 48, 0x1234);
    // A run is an alpha from 0 to 31 and a length, and the lengths of a row add up to the width: 4
    // + 12 + 4 = 20.
    std::unique_ptr<Image> sprite = MakeImage(20, 18, {{{0, 4}, {16, 12}, {0, 4}}, {{31, 20}}},
                                              [](int x, int y) { return static_cast<uint16_t>(0x7C00 + x * 33 + y); });
    std::unique_ptr<Image> deep = MakeImage(
        16, 16, {{{31, 16}}}, [](int x, int) { return static_cast<uint16_t>(0x03E0 + x); }, [](int x, int y) {
            return static_cast<int16_t>(x + y);
        });
    std::unique_ptr<Image> glyph = MakeImage(6, 9, {{{0, 1}, {31, 4}, {0, 1}}, {{20, 6}}}, [](int, int) { return uint16_t{0x7FFF}; });

    void Draw(Canvas& canvas, int frame) {
        canvas.ResetDrawState();
        canvas.SetDrawMode(DrawMode::Normal);
        canvas.TileImage(ground.get(), &whole);
        canvas.ClearDepth(nullptr);
        canvas.SetDepthMode(DepthMode::PerPixel);
        canvas.SetDepthWrite(1);
        // The pair overlaps in some frames only: at frame % 3 == 2 the first spans 20 to 35 and
        // the second starts at 30, so the depth test decides there.
        canvas.DrawImage(deep.get(), 70, 10 + (frame % 3) * 5);
        canvas.DrawImage(deep.get(), 74, 30);
        canvas.SetDepthMode(DepthMode::Off);
        canvas.SetDepthWrite(0);
        canvas.DrawImage(sprite.get(), 10 + (frame % 2) * 3, 20 + frame * 7);
        canvas.DrawImage(sprite.get(), 40, 120);
        // Only the colour changes in frame 3, not the rectangle, so the record has to tell fills
        // apart by their colour as well.
        canvas.SetColor(Color{200, 40, 40, static_cast<uint8_t>(frame == 3 ? 255 : 128)});
        canvas.FillRect(&panel);
        const GlyphPlace text[] = {{glyph.get(), 100, 60 + (frame == 2 ? 2 : 0)}, {glyph.get(), 100, 68}};
        canvas.DrawGlyphs(text, 2);
        // Inverting twice gives the old pixels back, so a part is right only if the ground under
        // the box is redrawn before it.
        if (frame % 2 == 0) canvas.InvertRect(&box);
    }

    Rect whole{0, 0, 120, 160};
    Rect panel{30, 90, 60, 150};
    Rect box{4, 4, 20, 24};
};

TEST(FrameRecordTest, ACanvasDrawnInTheChangedPartsEqualsAWholeRedraw) {
    Scene scene;
    SmallDepthCanvas parts(160, 120), whole(160, 120);
    parts.Create(0);
    whole.Create(0);
    FrameRecord record;
    std::vector<Rect> damage;
    int drawnInParts = 0;
    for (int frame = 0; frame < 8; ++frame) {
        SCOPED_TRACE(frame);
        // The scene runs once with the record attached, to learn the damage, and then again to
        // paint. The record is detached in between so that painting adds no ops to it.
        parts.SetFrameRecord(&record);
        record.Begin(160, 120);
        scene.Draw(parts, frame);
        parts.SetFrameRecord(nullptr);
        const bool inParts = record.Finish(damage);
        if (inParts && damage.empty()) {
            ++drawnInParts;
        } else if (inParts) {
            ++drawnInParts;
            parts.SetDrawRegion(&damage);
            scene.Draw(parts, frame);
            // The region points at damage, which the next Finish rewrites, and the next recording
            // must see the full scene, so it is taken off after each use.
            parts.SetDrawRegion(nullptr);
        } else {
            scene.Draw(parts, frame);
        }
        scene.Draw(whole, frame);
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x) ASSERT_EQ(PixelAt(parts, x, y), PixelAt(whole, x, y)) << x << "," << y;
        // Depth is compared as well, since a stale value outside the redrawn parts need not show
        // in the pixels of this frame.
        const size_t depthCells = static_cast<size_t>(whole.GetCellRows()) * whole.GetHalfPitch();
        ASSERT_TRUE(std::equal(whole.GetDepthBuffer(), whole.GetDepthBuffer() + depthCells, parts.GetDepthBuffer()));
    }
    // Frame 0 has no predecessor and is drawn whole; the other seven must all have gone through
    // the parts.
    EXPECT_EQ(drawnInParts, 7);
}

}  // namespace
