/*
 * Checks the base of map objects that carry an id, a name and a tile: where they are placed, what
 * they tell observers, and how their class records chain. A bare subclass makes the base
 * constructible, and an observer copies the object's state inside each notice. Those copies are
 * what prove order: the pixel position has already changed when a tile notice arrives, and the
 * animation still exists when the removal notice does. Reading the object after the call would
 * show only the end state.
 */
#include "world/IDGameObject.h"

#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

#include "app/ChangeMan.h"
#include "app/Message.h"
#include "graphics/YPFState.h"
#include "world/LivingObject.h"

namespace idgameobjecttest {

namespace {

class Marker : public IDGameObject {
public:
    Marker(uint32_t id, const char16_t* name, int32_t x, int32_t y) : IDGameObject(id, name, x, y) {}
    void GetBounds(Rect& out) override { out = Rect{}; }
    bool IsOutside(const Rect&) override { return false; }
    void Draw(int32_t, int32_t) override {}
    void DrawShadow(int32_t, int32_t) override {}
    void UpdateAnimation() override {}
    int16_t GetHeight() override { return 0; }
    void GetLabelPosition(Point& out) override { out = position_; }
    void GiveAnimation() { animation_ = std::make_unique<YPFState>(0, 0, 0, 0); }
};

// Records what an observer sees of the subject at the moment of each notice.
struct Witness : SubjectObserver {
    // The cast is unchecked, so attach a Witness to Marker objects only. Old and New start zeroed,
    // and the removal test reads neither.
    void OnNotify(SubjectObserver* subject, Message* message) override {
        auto* object = static_cast<Marker*>(subject);
        Event e{message->code, {}, {}, {}, object->GetAnimation() != nullptr};
        message->GetPoint(u"Old", &e.old);
        message->GetPoint(u"New", &e.now);
        object->GetPosition(e.position);
        events.push_back(e);
    }
    struct Event {
        uint32_t code;
        Point old, now, position;
        bool hadAnimation;
    };
    std::vector<Event> events;
};

// Built through MakePoint because it takes x first, while a braced Point takes y first, as the
// label tests show.
Point P(int32_t x, int32_t y) {
    Point p;
    return MakePoint(p, x, y);
}

TEST(IDGameObject, StandsAtTheTileCentreWithItsNameCut) {
    const std::u16string longName(300, u'n');
    struct Case {
        const char16_t* name;
        size_t length;
    } cases[] = {{nullptr, 0}, {u"", 0}, {u"Ola", 3}, {longName.c_str(), 255}};
    for (const Case& c : cases) {
        Marker m(77, c.name, 3, -2);
        char16_t out[256];
        // Filling the buffer leaves no terminator in it, so the measured length is right only if
        // GetName writes one, even for a null name. The 300-character name fills 255 places plus
        // the terminator.
        std::fill(std::begin(out), std::end(out), u'?');
        m.GetName(out);
        EXPECT_EQ(std::u16string(out).size(), c.length);
        Point tile, position;
        m.GetTile(tile);
        m.GetPosition(position);
        EXPECT_EQ(tile, P(3, -2));
        // A tile is 48 by 32 pixels, so tile (3, -2) has its centre at (168, -48).
        EXPECT_EQ(position, P(3 * 48 + 24, -2 * 32 + 16));
        EXPECT_EQ(m.GetID(), 77u);
        EXPECT_EQ(m.GetLayer(), GameObject::kNoLayer);
    }
}

TEST(IDGameObject, SetTileMovesFirstThenTellsOldAndNew) {
    ChangeMan man;
    Witness seen;
    Marker m(1, u"m", 5, 5);
    m.Attach(&seen, IDGameObject::kTileChanged);
    m.SetTile(5, 5, true);  // same tile: nothing, even with the move asked for
    m.SetTile(6, 4, true);
    m.SetTile(7, 4, false);
    ASSERT_EQ(seen.events.size(), 2u);
    EXPECT_EQ(seen.events[0].old, P(5, 5));
    EXPECT_EQ(seen.events[0].now, P(6, 4));
    EXPECT_EQ(seen.events[0].position, P(6 * 48 + 24, 4 * 32 + 16)) << "observers see the new pixel position";
    EXPECT_EQ(seen.events[1].now, P(7, 4));
    // Still (312, 144), the centre of tile (6, 4); the centre of tile (7, 4) would be x 360.
    EXPECT_EQ(seen.events[1].position, P(6 * 48 + 24, 4 * 32 + 16)) << "no pixel move asked for";
}

TEST(IDGameObject, DisposeTellsObserversBeforeTheAnimationGoes) {
    ChangeMan man;
    Witness seen;
    Marker m(1, nullptr, 0, 0);
    // Without an animation to begin with, the check on hadAnimation could not pass.
    m.GiveAnimation();
    m.Attach(&seen, IDGameObject::kRemoved);
    m.Dispose();
    ASSERT_EQ(seen.events.size(), 1u);
    EXPECT_EQ(seen.events[0].code, IDGameObject::kRemoved);
    EXPECT_TRUE(seen.events[0].hadAnimation);
    EXPECT_EQ(m.GetAnimation(), nullptr);
}

TEST(IDGameObject, ClassRecordsChainToLObject) {
    EXPECT_TRUE(ClassRecord::IsDerivedFrom(&LivingObject::classRecord, &IDGameObject::classRecord));
    EXPECT_TRUE(ClassRecord::IsDerivedFrom(&IDGameObject::classRecord, &GameObject::classRecord));
    EXPECT_TRUE(ClassRecord::IsDerivedFrom(&GameObject::classRecord, &LObject::classRecord));
    // The derived record goes first; swapping the two must give false.
    EXPECT_FALSE(ClassRecord::IsDerivedFrom(&IDGameObject::classRecord, &LivingObject::classRecord));
    Marker m(1, nullptr, 0, 0);
    EXPECT_TRUE(m.IsKindOf(&IDGameObject::classRecord));
    EXPECT_FALSE(m.IsKindOf(&LivingObject::classRecord));
    EXPECT_EQ(ClassRecord::Create(&IDGameObject::classRecord), nullptr);
}

}  // namespace

}  // namespace idgameobjecttest
