// Ground items over the generated test world's item pictures: where they come in the drawing
// order and the depth they are drawn at, their picture, box and colour, and the pick-up request.
#include "world/ItemObject.h"

#include <gtest/gtest.h>

#include <memory>

#include "graphics/Canvas.h"
#include "graphics/PixelMode.h"
#include "tests/world/MapScreenFixture.h"
#include "ui/core/ColorOfType.h"
#include "world/MapDrawFuncs.h"
#include "world/MonsterObject.h"
#include "world/TilePixels.h"

namespace itemobjecttest {

namespace {

constexpr int32_t kX = 20, kY = 16;
constexpr uint16_t kPotion = 0x8001;
// The potion's neck, 6 pixels above its centre; the beetle's shell covers the same pixel.
const uint16_t kNeck = PixelPack(140, 100, 60);

}  // namespace

class GroundItems : public MapScreen {
protected:
    GroundItems() {
        EnterMap(1, Tile(kX, kY));
        canvas_ = std::make_unique<Canvas>(120, 120);
        canvas_->Create(0);
        previous_ = Canvas::SetCurrent(canvas_.get());
    }
    ~GroundItems() override { Canvas::SetCurrent(previous_); }
    // Map pixels to canvas pixels: the centre of tile (kX, kY) lands at (60, 80).
    int32_t Top() const { return 80 - TileToPixelY(kY); }
    int32_t Left() const { return 60 - TileToPixelX(kX); }
    // The pixel at (x, y) from the tile's centre.
    uint16_t At(int x, int y) const { return canvas_->GetPixels()[(80 + y) * canvas_->GetStride() + 60 + x]; }
    void Clear() {
        for (int32_t y = 0; y < 120; ++y)
            for (int32_t x = 0; x < 120; ++x) canvas_->GetPixels()[y * canvas_->GetStride() + x] = 0;
        canvas_->ClearDepth(nullptr);
        // What the map screen's solid pass sets up.
        canvas_->SetDepthMode(DepthMode::PerPixel);
        canvas_->SetDepthWrite(1);
    }
    void DrawAlone(GameObject& object) {
        canvas_->SetDepthOffset(object.GetDepth());
        object.Draw(Top(), Left());
    }

    std::unique_ptr<Canvas> canvas_;
    Canvas* previous_ = nullptr;
};

TEST_F(GroundItems, AnItemLiesUnderWhateverStandsOnItsTile) {
    Clear();
    ItemObject alone(kPotion, 90, u"potion", kX, kY, 0, 0);
    DrawAlone(alone);
    EXPECT_EQ(At(0, -6), kNeck) << "the ground picture of the icon, centred on the tile";
    EXPECT_EQ(canvas_->GetDepthMode(), DepthMode::PerPixel) << "the solid pass's settings come back";
    EXPECT_EQ(canvas_->GetDepthWrite(), 1u);

    MonsterLook beetle;
    beetle.imageCode = 16386;
    auto* monster = new MonsterObject(1, 255, beetle, 2, 91, u"beetle", kX, kY, 100);
    auto* item = new ItemObject(kPotion, 92, u"potion", kX, kY, 0, 0);
    map_->AddObject(monster);
    map_->AddObject(item);
    EXPECT_EQ(item->GetZ(), ItemObject::kGroundZ);
    // The registry's order: the item first, whatever was added first.
    Clear();
    DrawNoBlendsFunc solid(Top(), Left());
    map_->GetObjects()->IterateDrawingOrder(solid);
    const uint16_t shell = At(0, -6);
    EXPECT_NE(shell, kNeck);
    EXPECT_NE(shell, 0);
    // Drawn after the monster, the item still stays beneath it.
    Clear();
    DrawAlone(*monster);
    DrawAlone(*item);
    EXPECT_EQ(At(0, -6), shell);
    alone.Dispose();
}

TEST_F(GroundItems, PictureBoxAndColourComeFromTheIcon) {
    ItemObject potion(kPotion, 90, u"potion", kX, kY, 2, 1);
    ItemObject plain(kPotion, 91, u"potion", kX, kY, 2, 0);
    ItemObject unknown(0x8000 + 50, 92, u"nothing", kX, kY, 2, 1);
    EXPECT_EQ(potion.GetGroundFrame(), 1);
    Rect box;
    potion.GetBounds(box);
    EXPECT_EQ(box.Width(), 32) << "the inventory icon's box";
    ASSERT_NE(potion.GetCurrentImage(), nullptr);
    EXPECT_EQ(potion.GetCurrentImage()->GetWidth(), 32);
    unknown.GetBounds(box);
    EXPECT_TRUE(Rect::IsEmpty(box));
    EXPECT_EQ(unknown.GetCurrentImage(), nullptr);
    Clear();
    DrawAlone(unknown);
    for (int y = -12; y < 12; ++y)
        for (int x = -12; x < 12; ++x) ASSERT_EQ(At(x, y), 0) << "an icon outside the file draws nothing";

    uint16_t icon = 0;
    Color colour;
    potion.GetIconAndColor(&icon, &colour);
    EXPECT_EQ(icon, kPotion);
    EXPECT_EQ(colour, GetColorOfType(3, 2));
    plain.GetIconAndColor(nullptr, &colour);
    EXPECT_EQ(colour, GetColorOfType(3, 7)) << "uncoloured: index 7";
    EXPECT_NE(GetColorOfType(3, 2), GetColorOfType(3, 7));

    Point label;
    potion.GetLabelPosition(label);
    EXPECT_EQ(label, (Point{TileToPixelY(kY), TileToPixelX(kX)}));
    Rect view;
    MakeRect(view, kX * 48, kY * 32, (kX + 1) * 48, (kY + 1) * 32);
    EXPECT_FALSE(potion.IsOutside(view));
    Rect::Offset(view, 48, 0);
    EXPECT_TRUE(potion.IsOutside(view));
    for (ItemObject* item : {&potion, &plain, &unknown}) item->Dispose();
}

TEST_F(GroundItems, PickingUpAsksTheServerForTheItem) {
    KeepSentBytes();
    ItemObject potion(kPotion, 0x01020304, u"potion", kX, kY, 0, 0);
    potion.PickUp();
    ASSERT_EQ(sent_.size(), 1u);
    const std::vector<uint8_t>& bytes = sent_[0];
    ASSERT_GE(bytes.size(), 5u);
    EXPECT_EQ(bytes[0], 7);
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), (std::vector<uint8_t>{1, 2, 3, 4}));
    potion.Dispose();
}

}  // namespace itemobjecttest
