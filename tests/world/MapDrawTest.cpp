#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/Application.h"
#include "app/UserProfile.h"
#include "graphics/Screen.h"
#include "tests/support/DisplayRig.h"
#include "tests/support/TempDir.h"
#include "tests/world/MapScreenFixture.h"
#include "world/MapFadeImage.h"
#include "world/StaticObject.h"
#include "world/TilePixels.h"

namespace {

constexpr uint16_t kBanner = 0, kSparkle = 1;

// A label-like object of layer 2: an opaque red square centred on its position.
class RedLabel : public GameObject {
public:
    RedLabel(int32_t x, int32_t y) : GameObject(x, y) { layer_ = 2; }
    void GetBounds(Rect& out) override { out = Rect{-10, -10, 10, 10}; }
    bool IsOutside(const Rect&) override { return false; }
    void Draw(int32_t offsetTop, int32_t offsetLeft) override {
        Canvas* canvas = Canvas::GetCurrent();
        canvas->SetDrawMode(DrawMode::Normal);
        canvas->SetColor(Color{255, 0, 0, 255});
        Rect r{position_.y + offsetTop - 10, position_.x + offsetLeft - 10, position_.y + offsetTop + 10,
               position_.x + offsetLeft + 10};
        canvas->FillRect(&r);
    }
    void DrawShadow(int32_t, int32_t) override {}
    void UpdateAnimation() override {}
    int16_t GetHeight() override { return 0; }
};

}  // namespace

class MapDrawing : public MapScreen {
protected:
    MapDrawing() : canvas_(800, 600) {
        canvas_.Create(0);
        previous_ = Canvas::SetCurrent(&canvas_);
    }
    ~MapDrawing() override { Canvas::SetCurrent(previous_); }

    void Fill(uint16_t colour) {
        for (int32_t y = 0; y < 600; ++y) std::fill_n(canvas_.GetPixels() + y * canvas_.GetStride(), 800, colour);
    }
    void DrawMap() {
        canvas_.ResetDrawState();
        map_->Draw(kPaneTop, kPaneLeft);
    }
    // The screen pixel of map pixel (x, y).
    uint16_t AtMap(int32_t x, int32_t y) const {
        const Point view = map_->GetViewOrigin();
        return At(x - view.x + kPaneLeft, y - view.y + kPaneTop);
    }
    uint16_t At(int32_t x, int32_t y) const { return canvas_.GetPixels()[y * canvas_.GetStride() + x]; }

    testsupport::IsolatedXdg xdg_;
    SmallDepthCanvas canvas_;
    Canvas* previous_ = nullptr;
};

TEST_F(MapDrawing, WhileAMapLoadsThePaneIsBlackEvenWithObjects) {
    map_->LoadMap(1, u"town");
    StaticObject banner(1, kBanner, 300, 300);
    map_->AddObject(&banner);
    Fill(0xFFFF);
    DrawMap();
    for (int32_t y = 0; y < 600; y += 7)
        for (int32_t x = 0; x < 800; x += 7) ASSERT_EQ(At(x, y), 0) << x << "," << y;
    map_->GetObjects()->Remove(&banner);
    banner.Dispose();
}

TEST_F(MapDrawing, ShadowsLieUnderStandingObjectsUnlessSwitchedOff) {
    UserProfile profile(u"");
    EnterMap(1, Tile(20, 16));
    // The banner standing at the centre of tile (15, 12); its shadow reaches right of the pole,
    // below the cloth.
    const int32_t x = TileToPixelX(15) + 20, y = TileToPixelY(12) + 2;
    profile.shadow = 1;
    DrawMap();
    const uint16_t shaded = AtMap(x, y);
    profile.shadow = 0;
    DrawMap();
    const uint16_t plain = AtMap(x, y);
    EXPECT_NE(shaded, plain);
    EXPECT_LT(shaded & 0x07E0, plain & 0x07E0);  // darker green
    // Off, the pixel is the ground's.
    map_->GetGroundCache()->Draw(kPaneLeft, kPaneTop);
    EXPECT_EQ(AtMap(x, y), plain);
}

TEST_F(MapDrawing, ALabelOfLayerTwoLiesBeneathABlendedEffect) {
    EnterMap(1, Tile(20, 16));
    const int32_t x = TileToPixelX(21), y = TileToPixelY(18);
    RedLabel label(x, y);
    StaticObject sparkle(1, kSparkle, x, y);
    ASSERT_EQ(sparkle.GetLayer(), 1);
    map_->AddObject(&label);
    map_->AddObject(&sparkle);
    DrawMap();
    const uint16_t red = 0xF800;
    EXPECT_EQ(AtMap(x - 9, y - 9), red);  // outside the sparkle
    const uint16_t centre = AtMap(x, y);
    EXPECT_NE(centre, red);
    EXPECT_EQ(centre & 0xF800, 0xF800);  // red stays, blue added over it
    EXPECT_NE(centre & 0x001F, 0);
    map_->GetObjects()->Remove(&label);
    map_->GetObjects()->Remove(&sparkle);
    sparkle.Dispose();
}

TEST_F(MapDrawing, TheMiniMapSitsAtTheScreensLeftWhateverThePanesPlace) {
    EnterMap(1, Tile(20, 16));
    DrawMap();
    std::vector<uint16_t> without(canvas_.GetPixels(), canvas_.GetPixels() + 600 * canvas_.GetStride());
    map_->ShowMiniMap(true);
    DrawMap();
    const Image* mini = map_->GetMap()->GetMiniMap();
    ASSERT_NE(mini, nullptr);
    const Rect place{MapPane::kMiniMapTop, MapPane::kMiniMapLeft, MapPane::kMiniMapTop + mini->GetHeight(),
                     MapPane::kMiniMapLeft + mini->GetWidth()};
    int changed = 0;
    for (int32_t y = 0; y < 600; ++y)
        for (int32_t x = 0; x < 800; ++x) {
            if (At(x, y) == without[static_cast<size_t>(y) * canvas_.GetStride() + x]) continue;
            ASSERT_TRUE(Rect::Contains(y, x, place)) << x << "," << y;
            ++changed;
        }
    EXPECT_GT(changed, 20);
}

// A frame is not cleared under a map pane that says it paints the whole screen: it must then
// draw the same picture whatever lay under it.
TEST_F(MapDrawing, ThePaneSaysItPaintsTheWholeScreenOnlyWhenNothingUnderItShows) {
    struct Case {
        const char* name;
        Point tile;
        bool slide;
        bool whole;
        bool showsUnder;
    };
    const Case cases[] = {
        {"in the map's middle", Tile(20, 16), false, true, false},
        {"at the map's corner, beyond its edge", Tile(2, 2), false, false, true},
        {"while the view slides", Tile(20, 16), true, false, false},
    };
    const Rect screen{0, 0, 600, 800};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnterMap(1, c.tile);
        if (c.slide) map_->StartViewSlide(1, 300);
        EXPECT_EQ(map_->PaintsWhole(kPaneTop, kPaneLeft, screen), c.whole);
        Fill(0xFFFF);
        DrawMap();
        const std::vector<uint16_t> overWhite(canvas_.GetPixels(), canvas_.GetPixels() + 600 * canvas_.GetStride());
        Fill(0);
        DrawMap();
        const std::vector<uint16_t> overBlack(canvas_.GetPixels(), canvas_.GetPixels() + 600 * canvas_.GetStride());
        EXPECT_EQ(overWhite != overBlack, c.showsUnder);
    }
    // Loading, the pane is black but says nothing.
    map_->LoadMap(1, u"town");
    EXPECT_FALSE(map_->PaintsWhole(kPaneTop, kPaneLeft, screen));
}

namespace {

// Notes the fade's alpha every time the layers are drawn.
class FadeWatcher : public Pane {
public:
    void Draw(int32_t, int32_t) override {
        const MapFadeImage* fade = MapPane::Instance()->GetFadeImage();
        alphas.push_back(fade ? fade->GetAlpha() : -1);
    }
    std::vector<int> alphas;
};

}  // namespace

TEST_F(MapDrawing, OnlyTheReducedViewClearsTheScreenEachFrame) {
    testsupport::DisplayRig rig;
    Screen& screen = rig.GetScreen();
    map_->SetViewMode(1);
    EXPECT_TRUE(screen.GetClearEachFrame());
    map_->SetViewMode(2);
    EXPECT_FALSE(screen.GetClearEachFrame());
    map_->SetViewMode(1);
    map_->SetViewMode(0);
    EXPECT_FALSE(screen.GetClearEachFrame());
}

TEST_F(MapDrawing, AFadeDrawsFourFramesOfTheSnapshotAtItsAlphas) {
    Application app(nullptr, u"Zemko", u"Morvai");
    testsupport::DisplayRig rig;
    EnterMap(1, Tile(20, 16));
    FadeWatcher watcher;
    const Rect whole{0, 0, 600, 800};
    watcher.Register(&whole, nullptr, nullptr, 2);
    DrawMap();
    map_->Fade(false, false);
    EXPECT_EQ(watcher.alphas, (std::vector<int>{15, 11, 7, 3}));
    ASSERT_NE(map_->GetFadeImage(), nullptr);
    // The snapshot is what the map screen showed.
    const Image& snapshot = *map_->GetFadeImage();
    for (int32_t y = 0; y < 600; y += 13)
        for (int32_t x = 0; x < 800; x += 13)
            ASSERT_EQ(snapshot.GetPixels()[y * snapshot.GetPitch() + x], At(x, y)) << x << "," << y;
    watcher.alphas.clear();
    map_->Fade(true, true);
    EXPECT_EQ(watcher.alphas, (std::vector<int>{0, 4, 8, 12}));
    EXPECT_EQ(map_->GetFadeImage(), nullptr);
    EXPECT_FALSE(rig.GetScreen().GetClearEachFrame());
    watcher.Unregister();
}
