#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "app/Application.h"
#include "graphics/PixelMode.h"
#include "graphics/Surface.h"
#include "tests/support/FreshSeed.h"
#include "tests/support/TempDir.h"
#include "tests/world/MapScreenFixture.h"
#include "world/GroundPainter.h"
#include "world/TilePixels.h"
#include "world/TilePropMod.h"

namespace {

// Counts the blocks painted and the rows preloaded, painting nothing.
class CountingSource : public GroundSource {
public:
    void PaintGround(Canvas*, const Rect& tiles) override { painted.push_back(tiles); }
    void PreloadArea(const Rect& tiles) override { preloaded.push_back(tiles); }
    std::vector<Rect> painted;
    std::vector<Rect> preloaded;
};

}  // namespace

class GroundCache : public MapScreen {
protected:
    // Map 1 is 40 x 32 tiles: 10 x 8 blocks.
    void MakeCache() {
        map_->LoadMap(1, u"town");
        cache_ = std::make_unique<MapStaticImage>(map_->GetMap(), 19, 21, &source_);
    }
    // A frame of the cache's view: the blocks that wait for their picture are painted.
    void DrawFrame() {
        SmallDepthCanvas screen(MapPane::kViewWidth, MapPane::kViewHeight);
        screen.Create(0);
        Canvas* previous = Canvas::SetCurrent(&screen);
        cache_->Draw(0, 0);
        Canvas::SetCurrent(previous);
    }
    CountingSource source_;
    std::unique_ptr<MapStaticImage> cache_;
};

TEST_F(GroundCache, AViewOf19By21TilesKeeps36BlocksAnd24PreloadCanvases) {
    MakeCache();
    EXPECT_EQ(cache_->GetWindowColumns(), 6);
    EXPECT_EQ(cache_->GetWindowRows(), 6);
    EXPECT_EQ(cache_->GetCanvasCount(), 60u);
    EXPECT_EQ(cache_->GetPreloadCount(MapStaticImage::North), 6);
    EXPECT_EQ(cache_->GetPreloadCount(MapStaticImage::East), 6);
    EXPECT_EQ(MapStaticImage::WindowBlocks(1), 1);
    EXPECT_EQ(MapStaticImage::WindowBlocks(4), 2);

    // Left of the map the first column's entries are empty and draw nothing.
    cache_->SetOrigin(-3, 5);
    EXPECT_EQ(cache_->GetFirstColumn(), -1);
    EXPECT_EQ(cache_->GetFirstRow(), 1);
    for (int32_t r = 0; r < 6; ++r) {
        EXPECT_EQ(cache_->GetGridSlot(r, 0), -1);
        EXPECT_GE(cache_->GetGridSlot(r, 1), 0);
    }
    // The blocks are painted by the frame that shows them, once however often the view is
    // placed before it.
    EXPECT_EQ(source_.painted.size(), 0u);
    cache_->SetOrigin(-3, 5);
    DrawFrame();
    EXPECT_EQ(source_.painted.size(), 30u);
    EXPECT_EQ(source_.painted[0], (Rect{4, 0, 8, 4}));
    DrawFrame();
    EXPECT_EQ(source_.painted.size(), 30u);
    EXPECT_EQ(PixelToTileX(-10), 0);
}

// Placing the view again keeps the blocks that stay in the window: only those entering it are
// painted.
TEST_F(GroundCache, PlacingTheViewAgainPaintsOnlyTheBlocksThatEnter) {
    MakeCache();
    cache_->SetOrigin(8, 11);
    DrawFrame();
    EXPECT_EQ(source_.painted.size(), 36u);
    cache_->SetOrigin(8, 11);
    cache_->SetOrigin(9, 10);  // the same blocks
    DrawFrame();
    EXPECT_EQ(source_.painted.size(), 36u);
    cache_->SetOrigin(12, 11);  // one block column further east
    DrawFrame();
    ASSERT_EQ(source_.painted.size(), 42u);
    for (size_t i = 36; i < 42; ++i) EXPECT_EQ(source_.painted[i].left, 8 * MapStaticImage::kBlockTiles);
    // Away from the map and back: the slots still show their blocks, and nothing is painted.
    cache_->SetOrigin(40, 40);
    cache_->SetOrigin(12, 11);
    DrawFrame();
    EXPECT_EQ(source_.painted.size(), 42u);
    // Back to the first place: the window has no slot to spare, so the column that left was
    // painted over by the one that entered and is painted again.
    cache_->SetOrigin(8, 11);
    DrawFrame();
    EXPECT_EQ(source_.painted.size(), 48u);
    cache_->SetOrigin(0, 0);
    DrawFrame();
    EXPECT_EQ(source_.painted.size(), 48u + 20u);  // 16 of the 36 blocks stay in the window
    // A new map forgets every picture.
    cache_->SetMap(map_->GetMap());
    cache_->SetOrigin(0, 0);
    DrawFrame();
    EXPECT_EQ(source_.painted.size(), 68u + 36u);
}

// A map without ground makes no canvas; later maps keep the canvases of the first one with
// ground, and a map change leaves nothing of the old map in the window.
TEST_F(GroundCache, CanvasesAreMadeForTheFirstMapWithGroundAndKept) {
    map_->LoadMap(999, u"nowhere");
    cache_ = std::make_unique<MapStaticImage>(map_->GetMap(), 19, 21, &source_);
    cache_->SetOrigin(0, 0);
    EXPECT_EQ(cache_->GetCanvasCount(), 0u);
    DrawFrame();
    EXPECT_EQ(source_.painted.size(), 0u);

    map_->LoadMap(1, u"town");
    cache_->SetMap(map_->GetMap());
    EXPECT_EQ(cache_->GetCanvasCount(), 60u);
    cache_->SetOrigin(8, 11);
    const SmallDepthCanvas* block = cache_->GetSlotCanvas(cache_->GetGridSlot(0, 0));
    ASSERT_NE(block, nullptr);
    const MapData missing(999, u"nowhere");
    cache_->SetMap(&missing);
    EXPECT_EQ(cache_->GetGridSlot(0, 0), -1);
    EXPECT_EQ(cache_->GetOrigin().x, MapStaticImage::kUnset);
    cache_->SetMap(map_->GetMap());
    cache_->SetOrigin(8, 11);
    EXPECT_EQ(cache_->GetCanvasCount(), 60u);
    EXPECT_EQ(cache_->GetSlotCanvas(cache_->GetGridSlot(0, 0)), block);
}

TEST_F(GroundCache, TheRowAboveIsPreparedAheadAndTakenWhenTheWindowShifts) {
    MakeCache();
    cache_->SetOrigin(8, 11);  // top row 11 = 2 x 4 + 3
    DrawFrame();
    const size_t atStart = source_.painted.size();
    cache_->Scroll(0);         // to row 10: the row above the window (block row 1) is scheduled
    EXPECT_EQ(source_.preloaded.size(), 6u);
    for (int32_t c = 0; c < 6; ++c) EXPECT_EQ(cache_->GetElemState(MapStaticImage::North, c), MapStaticImage::Scheduled);
    // One block every 250 ms.
    Advance(0);
    EXPECT_EQ(cache_->GetElemState(MapStaticImage::North, 0), MapStaticImage::Painted);
    EXPECT_EQ(cache_->GetElemState(MapStaticImage::North, 1), MapStaticImage::Scheduled);
    Advance(250);
    EXPECT_EQ(cache_->GetElemState(MapStaticImage::North, 1), MapStaticImage::Painted);
    EXPECT_EQ(cache_->GetElemState(MapStaticImage::North, 2), MapStaticImage::Scheduled);
    // Back south before the shift: the north elements stay as they are.
    cache_->Scroll(2);
    EXPECT_EQ(cache_->GetElemState(MapStaticImage::North, 0), MapStaticImage::Painted);
    cache_->Scroll(0);  // crossing northward again schedules them again
    EXPECT_EQ(source_.preloaded.size(), 12u);
    Advance(0);
    Advance(250);
    Advance(250);
    const size_t beforeShift = source_.painted.size();
    ASSERT_EQ(beforeShift - atStart, 2u + 3u);
    cache_->Scroll(0);  // row 9
    cache_->Scroll(0);  // row 8 = 2 x 4: the next step needs block row 1
    EXPECT_EQ(cache_->GetFirstRow(), 2);
    cache_->Scroll(0);
    EXPECT_EQ(cache_->GetFirstRow(), 1);
    // The three painted blocks were taken; the other three are painted by the next frame, their
    // timers killed.
    EXPECT_EQ(source_.painted.size() - beforeShift, 0u);
    DrawFrame();
    EXPECT_EQ(source_.painted.size() - beforeShift, 3u);
    for (int32_t c = 0; c < 6; ++c) EXPECT_EQ(cache_->GetElemState(MapStaticImage::North, c), MapStaticImage::Idle);
    const size_t settled = source_.painted.size();
    Advance(5000);
    EXPECT_EQ(source_.painted.size(), settled);
    EXPECT_EQ(cache_->GetCanvasCount(), 60u);
}

TEST_F(GroundCache, TileOverridesMoveWithTheWindowAndLeaveTheMapAlone) {
    map_->LoadMap(1, u"town");
    TilePropMod overlay(19, 21, map_->GetMap());
    overlay.SetOrigin(10, 5);
    const uint32_t bit = 1;
    overlay.SetBits(10, 5, &bit);
    overlay.SetBits(28, 25, &bit);
    overlay.SetBits(9, 5, &bit);  // outside: ignored
    TileCell props;
    overlay.GetTileProps(10, 5, props);
    EXPECT_EQ(props.flags, 1u);
    overlay.GetTileProps(9, 5, props);
    EXPECT_EQ(props.flags, 0u);
    overlay.GetTileProps(2, 2, props);  // water, outside the window: the map's flags
    EXPECT_EQ(props.flags, map_->GetMap()->GetTileCell(2, 2)->flags);
    overlay.Scroll(5);  // south-east: (10, 5) leaves, (28, 25) keeps its tile
    EXPECT_EQ(overlay.GetCell(28, 25), 1u);
    overlay.Scroll(7);  // back: what left is gone
    EXPECT_EQ(overlay.GetCell(10, 5), 0u);
    EXPECT_EQ(overlay.GetCell(28, 25), 1u);
    overlay.ClearBits(28, 25, 1);
    EXPECT_EQ(overlay.GetCell(28, 25), 0u);
}

namespace {

// Draws the ground cache's view, and the same tiles painted at once, into two canvases of the
// view's size; answers whether pixels and depth cells agree.
::testing::AssertionResult CacheMatchesDirect(MapPane& map) {
    SmallDepthCanvas cached(MapPane::kViewWidth, MapPane::kViewHeight), direct(MapPane::kViewWidth, MapPane::kViewHeight);
    cached.Create(0);
    direct.Create(0);
    Canvas* previous = Canvas::SetCurrent(&cached);
    map.GetGroundCache()->Draw(0, 0);
    Canvas::SetCurrent(previous);
    const Point origin = map.GetGroundCache()->GetOrigin();
    map.PaintGround(&direct, Rect{origin.y, origin.x, origin.y + MapPane::kViewTilesY, origin.x + MapPane::kViewTilesX});
    for (int32_t y = 0; y < MapPane::kViewHeight; ++y)
        if (std::memcmp(cached.GetPixels() + static_cast<size_t>(y) * cached.GetStride(),
                        direct.GetPixels() + static_cast<size_t>(y) * direct.GetStride(), MapPane::kViewWidth * 2) != 0)
            return ::testing::AssertionFailure() << "pixel row " << y << " at origin " << origin.x << "," << origin.y;
    for (int32_t y = 0; y < MapPane::kViewHeight; y += 2)
        if (std::memcmp(cached.GetCellRow(y), direct.GetCellRow(y), MapPane::kViewWidth) != 0)
            return ::testing::AssertionFailure() << "depth row " << y / 2 << " at origin " << origin.x << "," << origin.y;
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST_F(GroundCache, AfterRandomScrollsTheCacheDrawsWhatPaintingDirectlyDraws) {
    FRESH_RNG(rng);
    testsupport::IsolatedXdg xdg;
    Application app(nullptr, u"Zemko", u"Morvai");
    for (const bool accelerated : {false, true})
        for (const uint32_t mode : {PixelMode::Rgb565, PixelMode::Rgb555}) {
            SCOPED_TRACE(testing::Message() << "accelerated " << accelerated << " mode " << mode);
            PixelModeScope pixels(mode);
            app.SetHardwareAccelerated(accelerated);
            EnterMap(1, Tile(20, 16));
            ASSERT_TRUE(CacheMatchesDirect(*map_));
            std::uniform_int_distribution<int> direction(0, 7), wait(0, 600), jump(-6, 6);
            for (int step = 0; step < 60; ++step) {
                map_->ScrollView(direction(rng));
                if (step % 7 == 3) {
                    // The view placed anew near where it stands.
                    const Point corner = map_->GetGroundCache()->GetOrigin();
                    map_->PlaceView(Tile(corner.x + 10 + jump(rng), corner.y + 10 + jump(rng)), Tile(9, 9));
                }
                Advance(static_cast<uint32_t>(wait(rng)));
                if (step % 10 == 9) {
                    ASSERT_TRUE(CacheMatchesDirect(*map_)) << "step " << step;
                }
            }
            if (accelerated) {
                // The display lost every block: they are restored and painted again on the way.
                for (int32_t slot = 0; slot < 36; ++slot)
                    if (SmallDepthCanvas* block = map_->GetGroundCache()->GetSlotCanvas(slot); block && block->GetSurface())
                        block->GetSurface()->MarkLost();
                EXPECT_TRUE(CacheMatchesDirect(*map_));
            }
        }
}
