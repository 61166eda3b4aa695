// The name label over the pointed object: one at a time, its text and colour, following a
// walking monster, and going with its object however that goes.
#include "world/InfoStringObject.h"

#include <gtest/gtest.h>

#include "graphics/Canvas.h"
#include "graphics/PixelMode.h"
#include "tests/world/MapScreenFixture.h"
#include "tools/worldgen/lib/CharacterContent.h"
#include "world/HumanObject.h"
#include "world/ItemObject.h"
#include "world/MonsterObject.h"
#include "world/TilePixels.h"

namespace {

constexpr int32_t kX = 20, kY = 16;

}  // namespace

class Labels : public MapScreen {
protected:
    // Enters the map on the tile where the tests put their main object, so it lies in view.
    Labels() { EnterMap(1, Tile(kX, kY)); }
    // Runs before the MapScreen destructor, so the current label is taken down while the map is
    // still there.
    ~Labels() override { InfoStringObject::HideCurrent(); }
    // ShowFor makes the label current but does not register it; the caller has to add it to the
    // map, as here.
    InfoStringObject* Show(IDGameObject* target) {
        InfoStringObject* label = InfoStringObject::ShowFor(target);
        map_->AddObject(label);
        return label;
    }
    bool IsRegistered(GameObject* object) {
        struct Find : DrawingOrderIterFunc {
            GameObject* wanted = nullptr;
            // Returns 1 at the match to end the walk, which leaves `object` on the wanted entry
            // for the comparison after it. Only addresses are compared, so a label that was
            // already removed can be asked about.
            uint32_t Visit() override { return object == wanted; }
        } find;
        find.wanted = object;
        map_->GetObjects()->IterateDrawingOrder(find);
        return find.object == object;
    }
    void Run(uint32_t ms) {
        // Goes in steps of 10 ms and rounds up: Run(25) advances 30 ms.
        for (uint32_t i = 0; i < ms; i += 10) Advance(10);
    }
};

TEST_F(Labels, OneLabelAtATimeWithTheNameInItsColour) {
    auto* monster = new MonsterObject(1, 255, Beetle(), 2, 80, u"beetle", kX, kY, 100);
    auto* guard = new HumanObject(HumanLook{}, 0, 0, 1, 2, 81, u"guard", 100, kX + 1, kY);
    auto* item = new ItemObject(0x8001, 82, u"potion", kX + 2, kY, 0, 0);
    for (GameObject* o : std::initializer_list<GameObject*>{monster, guard, item}) map_->AddObject(o);

    InfoStringObject* first = Show(monster);
    EXPECT_EQ(InfoStringObject::GetCurrent(), first);
    EXPECT_EQ(std::u16string(first->GetText()), u"beetle");
    EXPECT_EQ(first->GetColor(), (Color{255, 255, 255, 255}));
    EXPECT_EQ(first->GetLayer(), 2);
    Point at;
    first->GetPosition(at);
    // Point takes y before x in braces. The label stands 58 + 5 = 63 pixels above the centre of
    // the tile.
    EXPECT_EQ(at, (Point{TileToPixelY(kY) - 58 - 5, TileToPixelX(kX)})) << "5 pixels above the monster's top";

    // Nothing hides the first label here: ShowFor itself has to take it off the map.
    InfoStringObject* second = Show(guard);
    EXPECT_FALSE(IsRegistered(first)) << "the first label went";
    EXPECT_TRUE(IsRegistered(second));
    EXPECT_EQ(InfoStringObject::GetCurrent(), second);
    Color red;
    guard->GetNameColor(red);
    EXPECT_EQ(second->GetColor(), red) << "a character's name colour";
    // Keeps the colour check meaningful, since white is what the monster's label already had.
    EXPECT_NE(red, (Color{255, 255, 255, 255}));

    InfoStringObject* third = Show(item);
    item->GetPosition(at);
    Point labelAt;
    third->GetPosition(labelAt);
    // An item's label is measured from its position, with just the 5 pixel gap and no body height.
    EXPECT_EQ(labelAt, (Point{at.y - 5, at.x}));
    InfoStringObject::HideCurrent();
    EXPECT_FALSE(IsRegistered(third));
    EXPECT_EQ(InfoStringObject::GetCurrent(), nullptr);
    InfoStringObject::HideCurrent();  // none: nothing happens
}

TEST_F(Labels, TheTextIsCentredOverTheObject) {
    auto* monster = new MonsterObject(1, 255, Beetle(), 2, 80, u"beetle", kX, kY, 100);
    map_->AddObject(monster);
    InfoStringObject* label = Show(monster);
    Canvas canvas(200, 100);
    canvas.Create(0);
    // The canvas is a local, so the previous one must be put back before the test ends.
    Canvas* previous = Canvas::SetCurrent(&canvas);
    Point at;
    label->GetPosition(at);
    // The label's point lands at (100, 60).
    label->Draw(60 - at.y, 100 - at.x);
    Canvas::SetCurrent(previous);
    // Starts as an empty range: if no pixel is set, right stays below left and the ASSERT_GE fails
    // before the centre is worked out.
    int32_t left = 200, right = -1;
    for (int32_t y = 0; y < 100; ++y)
        for (int32_t x = 0; x < 200; ++x)
            if (canvas.GetPixels()[y * canvas.GetStride() + x] != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                EXPECT_LE(y, 60) << "the label's point is the bottom of the line";
            }
    ASSERT_GE(right, left) << "something was drawn";
    // The middle of the inked columns may be 3 pixels off: columns 80 to 121 give 201 / 2 = 100,
    // which is exact.
    EXPECT_LE(std::abs((left + right) / 2 - 100), 3) << left << ".." << right;
}

TEST_F(Labels, ALabelFollowsAWalkingMonsterAndGoesWithIt) {
    auto* monster = new MonsterObject(1, 255, Beetle(), 1, 80, u"beetle", kX, kY, 100);
    map_->AddObject(monster);
    InfoStringObject* label = Show(monster);
    monster->WalkStep(0);
    Point during, after;
    Run(worldgen::kMonsterElemMs);
    label->GetPosition(during);
    Point anchor;
    monster->GetAnchor(anchor);
    // Halfway through the walk only x is compared, and with the moving anchor rather than a tile
    // centre.
    EXPECT_EQ(during.x, anchor.x) << "over the body while it walks";
    Run(worldgen::kMonsterElemMs);
    label->GetPosition(after);
    // After two elements the walk is over and the label stands over the next tile in x, at its
    // usual height.
    EXPECT_EQ(after, (Point{TileToPixelY(kY) - 58 - 5, TileToPixelX(kX + 1)})) << "over the new tile";

    // Only the monster is removed; the label has to leave the registry and clear the current
    // pointer by itself.
    map_->RemoveObject(monster);
    EXPECT_EQ(InfoStringObject::GetCurrent(), nullptr);
    EXPECT_FALSE(IsRegistered(label));
}

TEST_F(Labels, EmptyingTheWorldLeavesNoCurrentLabelBehind) {
    auto* guard = new HumanObject(HumanLook{}, 0, 0, 0, 2, 81, u"guard", 100, kX, kY);
    map_->AddObject(guard);
    InfoStringObject* label = Show(guard);
    // The world emptied in any order: the label disposed first, then its object.
    map_->RemoveObject(label);
    // Removing the label directly must clear the current pointer too, or the later HideCurrent
    // would work on a label that is gone.
    EXPECT_EQ(InfoStringObject::GetCurrent(), nullptr);
    map_->RemoveObject(guard);
    InfoStringObject::HideCurrent();
    EXPECT_EQ(InfoStringObject::GetCurrent(), nullptr);
}
