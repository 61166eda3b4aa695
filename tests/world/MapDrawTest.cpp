#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/Application.h"
#include "app/UserProfile.h"
#include "bench/MapCrowd.h"
#include "graphics/Screen.h"
#include "tests/support/DisplayRig.h"
#include "tests/support/TempDir.h"
#include "tests/world/MapScreenFixture.h"
#include "world/InfoStringObject.h"
#include "world/MapFadeImage.h"
#include "world/MapStaticImage.h"
#include "world/MonsterObject.h"
#include "world/StaticObject.h"
#include "world/TilePixels.h"

namespace {

constexpr uint16_t kBanner = 0, kSparkle = 1;
// The westmost tile the view centres on with the ground still over the whole screen: its west
// edge 8 pixels left of the screen's.
constexpr int32_t kEdgeX = 9;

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

    // Written as any writer from outside the canvas does it: under a lock.
    void Fill(uint16_t colour) {
        uint16_t* pixels = canvas_.Lock();
        for (int32_t y = 0; y < 600; ++y) std::fill_n(pixels + y * canvas_.GetStride(), 800, colour);
        canvas_.Unlock();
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
        int32_t slide;  // the direction, -1 standing
        uint32_t sinceSlide;
        bool whole;
        bool showsUnder;
    };
    const Case cases[] = {
        {"in the map's middle", Tile(20, 16), -1, 0, true, false},
        {"at the map's corner, beyond its edge", Tile(2, 2), -1, 0, false, true},
        {"while the view slides in the map's middle", Tile(20, 16), 1, 0, true, false},
        {"while the view slides diagonally, half way", Tile(20, 16), 5, 150, true, false},
        {"next to the map's edge", Tile(kEdgeX, 16), -1, 0, true, false},
        {"a slide that may take the edge onto the screen before the draw", Tile(kEdgeX, 16), 1, 10, false, false},
        {"a slide that has (the pane blacks itself)", Tile(kEdgeX, 16), 1, 200, false, false},
        {"the opposite slide", Tile(kEdgeX, 16), 3, 10, true, false},
    };
    const Rect screen{0, 0, 600, 800};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnterMap(1, c.tile);
        if (c.slide >= 0) map_->StartViewSlide(c.slide, 300);
        now_ += c.sinceSlide;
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
    // Each frame drawn once, as a whole.
    rig.GetScreen().SetPartialFrames(false);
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

namespace {

// A dialog over the map: an opaque body, a translucent title bar and an inverted button.
class OverMapDialog : public Pane {
public:
    explicit OverMapDialog(int32_t height = 100, int32_t width = 200) : height_(height), width_(width) {}
    void Draw(int32_t top, int32_t left) override {
        Canvas* canvas = Canvas::GetCurrent();
        const Rect body{top + 20, left, top + height_, left + width_}, bar{top, left, top + 20, left + width_};
        const Rect button{top + height_ - 30, left + width_ - 60, top + height_ - 8, left + width_ - 8};
        canvas->SetDrawMode(DrawMode::Normal);
        canvas->SetColor(Color{40, 60, 90, 255});
        canvas->FillRect(&body);
        canvas->SetColor(Color{255, 255, 255, 128});
        canvas->FillRect(&bar);
        canvas->InvertRect(&button);
        canvas->SetColor(Color{0, 0, 0, 255});
    }

private:
    int32_t height_;
    int32_t width_;
};

// An opaque card with an inverted button: it may say that it paints its rectangle whole.
class OpaqueCard : public Pane {
public:
    void Draw(int32_t top, int32_t left) override {
        Canvas* canvas = Canvas::GetCurrent();
        const Rect& own = GetRect();
        const Rect body{top, left, top + own.Height(), left + own.Width()}, button{top + 10, left + 10, top + 30, left + 60};
        canvas->SetDrawMode(DrawMode::Normal);
        canvas->SetColor(Color{90, 40, 60, 255});
        canvas->FillRect(&body);
        canvas->InvertRect(&button);
        canvas->SetColor(Color{0, 0, 0, 255});
    }
    bool PaintsWhole(int32_t top, int32_t left, const Rect& area) const override {
        const Rect& own = GetRect();
        return claims && Rect::Covers(Rect{top, left, top + own.Height(), left + own.Width()}, area);
    }
    bool claims = true;
};

// Everything a frame leaves in the screen: pixels, depth cells and mask.
struct FrameBuffers {
    std::vector<uint16_t> pixels;
    std::vector<int16_t> depth;
    std::vector<uint8_t> mask;
};

FrameBuffers Buffers(const SmallDepthCanvas& screen) {
    const auto* pixels = screen.GetPixels();
    const auto* depth = screen.GetDepthBuffer();
    const auto* mask = screen.GetMaskBuffer();
    const size_t rows = static_cast<size_t>(screen.GetHeight());
    return FrameBuffers{{pixels, pixels + rows * screen.GetStride()},
                        {depth, depth + static_cast<size_t>(screen.GetCellRows()) * screen.GetHalfPitch()},
                        {mask, mask + rows * screen.GetPitch()}};
}

}  // namespace

// A standing view's frame copies the ground back only where the last frame drew over it. Over an
// animated crowd whose members move, come and go, a dialog opening, moving and closing over the
// map, an opaque card (the ground is not put back under it) shown and moved, and a step of the
// view, every frame must equal the one drawn over the whole ground, and
// the window must show it exactly (the screen compares only the rows of the cells written since
// the last frame: the ground's copy marks for it what it may change).
//
// Drawn in parts (only the cells whose drawing changed since the last frame, with everything under
// and over them), every frame must equal the whole redraw too.
class MapFrames : public MapDrawing, public ::testing::WithParamInterface<bool> {
protected:
    void DrawCrowdFrames(bool partialFrames);
};

void MapFrames::DrawCrowdFrames(bool partialFrames) {
    Application app(nullptr, u"Zemko", u"Morvai");
    testsupport::DisplayRig rig;
    UserProfile profile(u"");
    profile.shadow = 1;
    Screen& screen = rig.GetScreen();
    screen.SetPartialFrames(partialFrames);
    rig.Unscale();
    EnterMap(1, Tile(benchsupport::kCrowdX, benchsupport::kCrowdY));
    const benchsupport::Crowd crowd = benchsupport::FillCrowd(*map_);
    // Without the crowd's monsters, most of its items and the characters that carry nothing
    // (neither an aura, a balloon nor the label): bands of cells restored by their runs beside
    // bands drawn over so much that they are copied whole.
    for (uint32_t id = 2000; id < 2040; ++id) map_->RemoveObjectByID(id);
    for (uint32_t id = 3004; id < 3020; ++id) map_->RemoveObjectByID(id);
    std::vector<HumanObject*> walkers;
    for (size_t i = 0; i < crowd.humans.size(); ++i) {
        if (i % 4 == 3) {
            map_->RemoveObject(crowd.humans[i]);
        } else {
            walkers.push_back(crowd.humans[i]);
        }
    }
    struct HideLabel {
        ~HideLabel() { InfoStringObject::HideCurrent(); }
    } hideLabel;
    Advance(100);
    const MapStaticImage& ground = *map_->GetGroundCache();
    OverMapDialog dialog;
    OverMapDialog wide(380, 800);
    OpaqueCard card;
    MonsterObject* newcomer = nullptr;
    constexpr int kFrames = 30;
    int partial = 0;
    int inParts = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        SCOPED_TRACE(frame);
        Advance(40);
        for (int i = 0; i < 3; ++i) {
            HumanObject* walker = walkers[static_cast<size_t>(frame * 3 + i) % walkers.size()];
            Point at;
            walker->GetPosition(at);
            walker->SetPosition(at.x + (frame % 2 ? -7 : 9), at.y + (frame % 4 < 2 ? 5 : -4));
        }
        if (frame == 4) {
            newcomer = new MonsterObject(1, 255, Beetle(), 3, 9000, u"newcomer", benchsupport::kCrowdX + 2,
                                         benchsupport::kCrowdY + 1, 100);
            map_->AddObject(newcomer);
        }
        if (frame == 6) map_->RemoveObject(crowd.items[3]);
        if (frame == 8) {
            const Rect place{470, 40, 570, 240};
            dialog.Register(&place, nullptr, nullptr, 2);
        }
        if (frame == 11) {
            const Rect place{480, 530, 580, 730};
            dialog.SetPosition(&place);
        }
        if (frame == 9) {
            const Rect place{200, 300, 300, 460};
            card.Register(&place, nullptr, nullptr, 2);
        }
        if (frame == 12) {
            const Rect place{260, 340, 340, 500};
            card.SetPosition(&place);
        }
        if (frame == 14) card.Unregister();
        if (frame == 13) map_->RemoveObject(newcomer);
        if (frame == 15) dialog.Unregister();
        // Most of the screen drawn over: the next frame copies back every band that holds a
        // written cell whole, and leaves the bands that hold none.
        if (frame == 16) {
            const Rect place{0, 0, 380, 800};
            wide.Register(&place, nullptr, nullptr, 2);
        }
        if (frame == 18) wide.Unregister();
        if (frame == 20) map_->ScrollView(1);
        ASSERT_TRUE(panes_.RedrawAll());
        partial += ground.WasLastDrawPartial() ? 1 : 0;
        inParts += screen.WasLastFrameInParts() ? 1 : 0;
        // While the card that paints itself whole is up, the ground is not put back under it
        // (what lies there beneath its picture, depth and mask, is nobody's to see).
        const bool covered = frame >= 9 && frame < 14;
        if (!partialFrames && (frame == 10 || frame == 13)) {
            EXPECT_GT(ground.GetLastCoveredCount(), 0u);
        }
        if (!partialFrames && frame == 17) {
            EXPECT_TRUE(ground.WasLastDrawPartial());
        }
        const FrameBuffers restored = Buffers(screen);
        ASSERT_TRUE(rig.ReadBack() == testsupport::Widened(screen.GetPixels(), screen.GetStride(), 800, 600, IsRgb555()));
        // The same frame over the whole ground: a lock counts the whole screen as written, and
        // the dialog's body is not left out.
        screen.Lock();
        screen.Unlock();
        card.claims = false;
        ASSERT_TRUE(panes_.RedrawAll());
        card.claims = true;
        ASSERT_FALSE(ground.WasLastDrawPartial());
        ASSERT_FALSE(screen.WasLastFrameInParts());
        const FrameBuffers whole = Buffers(screen);
        ASSERT_TRUE(restored.pixels == whole.pixels);
        if (!covered) {
            ASSERT_TRUE(restored.depth == whole.depth);
            ASSERT_TRUE(restored.mask == whole.mask);
        }
    }
    if (partialFrames) {
        // All but the first, the two where most of the screen changed (the wide dialog's coming,
        // the step of the view), and the few after each of them drawn whole without a record
        // (with this test's own whole frames among them). The step of the view is the next frame
        // compared after the dialog's coming: the change is taken as going on, and twice as many
        // frames follow it unrecorded.
        EXPECT_GE(inParts, kFrames - 12);
        return;
    }
    // All but the first frame, the one after the step of the view and those whose drawing
    // covered most of the screen in every band.
    EXPECT_GE(partial, kFrames - 4);
}

TEST_P(MapFrames, EachFrameOfAChangingCrowdEqualsAWholeRedraw) { DrawCrowdFrames(GetParam()); }

INSTANTIATE_TEST_SUITE_P(GroundRestoredOrDrawnInParts, MapFrames, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "InParts" : "GroundRestored"; });
