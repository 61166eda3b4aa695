#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/ImageLib.h"
#include "graphics/StaticObjImageLib.h"
#include "graphics/YPFImages.h"
#include "graphics/YPFState.h"
#include "tests/world/MapScreenFixture.h"
#include "world/MultiStateObject.h"
#include "world/StaticObject.h"
#include "world/TilePixels.h"
#include "world/TilePropMod.h"

namespace mapobjectstest {

namespace {

// World00 objects of the test world.
constexpr uint16_t kBanner = 0, kSparkle = 1, kGate = 2;
constexpr uint16_t kTree = 0, kCrystal = 1, kLamp = 3;

// The objects of the registry in drawing order.
std::vector<GameObject*> InOrder(ObjectList& list) {
    struct Collect : DrawingOrderIterFunc {
        std::vector<GameObject*> all;
        uint32_t Visit() override {
            all.push_back(object);
            return 0;
        }
    } collect;
    list.IterateDrawingOrder(collect);
    return collect.all;
}

// A layer-0 object whose z the test fixes.
class FixedZ : public GameObject {
public:
    FixedZ(int32_t x, int32_t y, int16_t height) : GameObject(x, y), height_(height) {
        layer_ = 0;
        animation_ = std::make_unique<YPFState>(0, 0, 0, 0);
        UpdateZOrder();
    }
    void GetBounds(Rect& out) override { out = Rect{}; }
    bool IsOutside(const Rect&) override { return false; }
    void Draw(int32_t, int32_t) override {}
    void DrawShadow(int32_t, int32_t) override {}
    void UpdateAnimation() override {}
    int16_t GetHeight() override { return height_; }

private:
    int16_t height_;
};

}  // namespace

TEST_F(MapScreen, StillPiecesOfTheGroundNeverBecomeObjects) {
    EXPECT_EQ(StaticObjImageLib::Instance()->GetStillLayer(kTree), 0u);
    EXPECT_NE(StaticObjImageLib::Instance()->GetStillLayer(kLamp), 0u);
    EnterMap(1, Tile(20, 16));
    bool lampSeen = false;
    for (int direction : {3, 0, 1, 2})
        for (int step = 0; step < 12; ++step) {
            map_->ScrollView(direction);
            for (GameObject* o : InOrder(*map_->GetObjects())) {
                auto* piece = dynamic_cast<StaticObject*>(o);
                ASSERT_NE(piece, nullptr);
                if (piece->IsAnimated()) continue;
                EXPECT_NE(StaticObjImageLib::Instance()->GetStillLayer(piece->GetNumber()), 0u);
                EXPECT_EQ(piece->GetLayer(), 1);
                lampSeen |= piece->GetNumber() == kLamp;
            }
        }
    EXPECT_TRUE(lampSeen);
}

TEST_F(MapScreen, AnAnimatedObjectIsResortedAsItsFramesHeightsChange) {
    ObjectList& list = *map_->GetObjects();
    StaticObject banner(1, kBanner, 480, 320);
    FixedZ middle(480, 320, 25);  // z 12: between the banner's lowest (11) and highest (14) frames
    list.Add(&banner);
    list.Add(&middle);
    std::vector<int16_t> seen;
    bool before = false, after = false;
    for (int i = 0; i < 8; ++i) {
        seen.push_back(banner.GetZ());
        const auto order = InOrder(list);
        const bool bannerFirst = order.front() == &banner;
        before |= bannerFirst;
        after |= !bannerFirst;
        Advance(150);
    }
    EXPECT_EQ(*std::min_element(seen.begin(), seen.end()), 10 + 1);
    EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), 10 + 4);
    EXPECT_TRUE(before && after);
    list.Remove(&banner);
    list.Remove(&middle);
    banner.Dispose();
}

TEST_F(MapScreen, PlacedObjectsCountAsInViewByAllFramesAndTheirShadow) {
    StaticObject banner(1, kBanner, 1000, 1000);
    Rect box;
    MapData::PieceBox(1, kBanner, 1000, 1000, box);
    Rect frame;
    banner.GetBounds(frame);
    Rect::Offset(frame, 1000, 1000);
    // The union reaches past the shown frame's box.
    EXPECT_TRUE(box.bottom >= frame.bottom && box.right >= frame.right && box.left <= frame.left);
    EXPECT_FALSE(banner.IsOutside(Rect{box.bottom - 1, box.right - 1, box.bottom + 50, box.right + 50}));
    EXPECT_TRUE(banner.IsOutside(Rect{box.bottom, box.right, box.bottom + 50, box.right + 50}));
    EXPECT_TRUE(banner.IsOutside(Rect{box.top - 50, box.left - 50, box.top, box.left}));
    banner.Dispose();
}

// The map's objects whose box meets the rectangle, each box measured now.
std::vector<uint32_t> MeetingNow(const MapData& data, const Rect& pixels) {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < data.GetStaticCount(); ++i) {
        uint8_t kind = 0;
        uint16_t number = 0;
        int16_t x = 0, y = 0;
        data.GetStatic(i, &kind, &number, &x, &y);
        Rect box;
        MapData::PieceBox(kind, number, x, y, box);
        if (Rect::Intersect(box, pixels, nullptr)) out.push_back(i);
    }
    return out;
}

TEST_F(MapScreen, ObjectsEnteringTheViewFollowTheImagesInstalledAfterTheyWereFirstMeasured) {
    // A map of its own: no object of the map screen holds the images replaced below.
    const MapData data(1, u"map");
    ASSERT_GT(data.GetStaticCount(), 0u);
    const Rect pixels{-10000, -10000, 100000, 100000};
    std::vector<uint32_t> entering;
    data.GetStaticsEntering(pixels, Rect{}, entering);
    const std::vector<uint32_t> drawn = MeetingNow(data, pixels);
    EXPECT_EQ(entering, drawn);
    // The animated objects' file replaced by one without objects: they have no frames, and so
    // no box, and no longer enter.
    ImageLib::Instance()->InstallImages(StaticObjImageLib::kFirstSlot, 0, std::make_unique<YPFImages>());
    const std::vector<uint32_t> bare = MeetingNow(data, pixels);
    EXPECT_LT(bare.size(), drawn.size());
    entering.clear();
    data.GetStaticsEntering(pixels, Rect{}, entering);
    EXPECT_EQ(entering, bare);
    // Forgotten, the archive's file is read again.
    ImageLib::Instance()->ForgetSlot(StaticObjImageLib::kFirstSlot);
    entering.clear();
    data.GetStaticsEntering(pixels, Rect{}, entering);
    EXPECT_EQ(entering, drawn);
}

TEST_F(MapScreen, MultiStateObjectsShowTheirStateAndAnUnknownCodeShowsNothing) {
    EnterMap(1, Tile(20, 16));
    IDMultiStateObject gate(kGate, 0, 5000, 20, 14);
    Image* closed = gate.GetCurrentImage();
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(gate.GetFrameImage(0), closed);
    Rect bounds;
    gate.GetBounds(bounds);
    EXPECT_EQ(bounds.Width(), 44);
    EXPECT_EQ(gate.GetHeight(), 50);
    gate.SetState(1);
    EXPECT_EQ(gate.GetState(), 1);
    Image* open = gate.GetCurrentImage();
    ASSERT_NE(open, nullptr);
    EXPECT_NE(open, closed);
    // The bars show only while closed: the pixel between two posts is transparent when open.
    EXPECT_FALSE(closed->IsTransparentAt(10, 30));
    EXPECT_TRUE(open->IsTransparentAt(10, 30));
    EXPECT_FALSE(gate.IsOutside(Rect{14 * 32, 20 * 48, 15 * 32, 21 * 48}));
    EXPECT_TRUE(gate.IsOutside(Rect{15 * 32, 20 * 48, 16 * 32, 21 * 48}));
    gate.Dispose();

    MultiStateObject plain(kGate, 600, 400);
    EXPECT_NE(plain.GetCurrentImage(), nullptr);
    plain.Dispose();

    IDMultiStateObject unknown(20000, 1, 5001, 20, 14);
    EXPECT_EQ(unknown.GetCurrentImage(), nullptr);
    unknown.GetBounds(bounds);
    EXPECT_TRUE(Rect::IsEmpty(bounds));
    EXPECT_EQ(unknown.GetHeight(), 0);
    unknown.SetState(0);
    unknown.Draw(0, 0);
    unknown.Dispose();
}

namespace {

// An object whose shown frame is a hand-made picture with a depth plane.
class Footprinted : public GameObject {
public:
    Footprinted(int32_t x, int32_t y) : GameObject(x, y), frame_(48, 64, Image::kWithDepth) {
        std::fill_n(frame_.GetDepthPlane(), static_cast<size_t>(frame_.GetPitch()) * 64, int16_t{-32768});
    }
    void Set(int32_t i, int32_t j, int16_t depth) { frame_.GetDepthPlane()[i * frame_.GetPitch() + j] = depth; }
    Image* GetFrameImage(uint32_t) override { return &frame_; }
    void GetBounds(Rect& out) override { out = Rect{-48, -24, 16, 24}; }
    bool IsOutside(const Rect&) override { return false; }
    void Draw(int32_t, int32_t) override {}
    void DrawShadow(int32_t, int32_t) override {}
    void UpdateAnimation() override {}
    int16_t GetHeight() override { return 0; }

private:
    Image frame_;
};

}  // namespace

TEST_F(MapScreen, FootprintsMarkTheTilesUnderNearGroundPixelsOnly) {
    EnterMap(1, Tile(20, 16));
    TilePropMod& overlay = *map_->GetTileOverlay();
    // Standing on tile (20, 16): the box covers rows 480..543 of column 960..1007.
    Footprinted object(TileToPixelX(20), TileToPixelY(16));
    object.Set(60, 4, -4);   // a foot: 0 above the ground, on tile (20, 16)
    object.Set(10, 30, 20);  // a roof pixel 49 above the ground: does not count
    map_->SetFootprint(&object, true);
    EXPECT_EQ(overlay.GetCell(20, 16), MapData::kBlocked);
    EXPECT_EQ(overlay.GetCell(20, 15), 0u);
    object.Set(20, 40, 0);   // 14 above the ground, standing on tile (20, 15)
    map_->SetFootprint(&object, true);
    EXPECT_EQ(overlay.GetCell(20, 15), MapData::kBlocked);
    EXPECT_FALSE(map_->CanMoveTo(Tile(20, 14), Tile(20, 15)));
    map_->SetFootprint(&object, false);
    EXPECT_EQ(overlay.GetCell(20, 16), 0u);
    EXPECT_EQ(overlay.GetCell(20, 15), 0u);
    // The gate marks and unmarks as it comes: nothing stays blocked.
    IDMultiStateObject gate(kGate, 0, 5000, 20, 16);
    EXPECT_EQ(overlay.GetCell(20, 16), 0u);
    gate.Dispose();
}

}  // namespace mapobjectstest
