/*
 * Checks how a game object derives its z and depth from its position, using a stub whose height
 * the test sets by hand. Setting a position or changing the frame recomputes z, and a recorder
 * attached as observer collects the old and new values sent out.
 */
#include "world/GameObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "app/ChangeMan.h"
#include "app/Message.h"
#include "graphics/YPFState.h"

namespace {

class Thing : public GameObject {
public:
    Thing(int32_t x, int32_t y, int32_t layer, bool animated) : GameObject(x, y) {
        layer_ = layer;
        // Without an animation z is never worked out, so the flag selects between the two cases.
        if (animated) animation_ = std::make_unique<YPFState>(0, 0, 0, 0);
    }
    void GetBounds(Rect& out) override { out = Rect{}; }
    bool IsOutside(const Rect&) override { return false; }
    void Draw(int32_t, int32_t) override {}
    void DrawShadow(int32_t, int32_t) override {}
    void UpdateAnimation() override {}
    int16_t GetHeight() override { return height; }

    int16_t height = 0;
};

struct ZRecorder : SubjectObserver {
    void OnNotify(SubjectObserver*, Message* message) override {
        int16_t old = 0, now = 0;
        message->GetInt16(u"Old", &old);
        message->GetInt16(u"New", &now);
        changes.emplace_back(old, now);
    }
    std::vector<std::pair<int16_t, int16_t>> changes;
};

TEST(GameObject, ZFollowsHeightAndRowTowardZero) {
    // The cases fit y / 32 plus height / 10, each cut toward zero before adding: 100 and -25 give
    // 3 - 2 = 1, where cutting only the sum would give 0.
    struct Case {
        int32_t y;
        int16_t height;
        int16_t z;
    } cases[] = {{100, 25, 5}, {100, -25, 1}, {-40, 0, -1}, {31, 9, 0}, {3200, 1000, 200}};
    for (const Case& c : cases) {
        Thing thing(0, 0, 0, true);
        thing.height = c.height;
        thing.SetPosition(5, c.y);
        EXPECT_EQ(thing.GetZ(), c.z) << "y " << c.y << " height " << c.height;
    }
    Thing still(0, 0, 0, false);
    still.height = 500;
    still.SetPosition(5, 320);
    EXPECT_EQ(still.GetZ(), 0) << "no player, no z";
}

TEST(GameObject, DepthIsARowOffsetInSixteenBits) {
    // Depth is (y - 3200) * 5 kept to 16 bits: 20000 gives 84000, which wraps to 18464.
    for (auto [y, depth] : {std::pair{3200, 0}, {0, -16000}, {8000, 24000}, {20000, static_cast<int16_t>(84000)}}) {
        Thing thing(0, y, 0, false);
        EXPECT_EQ(thing.GetDepth(), static_cast<int16_t>(depth)) << y;
    }
}

TEST(GameObject, OnlyLayerZeroTellsItsObserversOfEveryRecomputation) {
    ChangeMan man;
    ZRecorder seen;
    Thing ground(0, 0, 0, true), blended(0, 0, 1, true);
    ground.Attach(&seen, GameObject::kZChanged);
    blended.Attach(&seen, GameObject::kZChanged);
    ground.height = 30;
    ground.SetPosition(1, 64);
    ground.SetPosition(1, 64);  // same place: nothing
    ground.OnFrameChanged(7);   // same z: still told
    blended.SetPosition(1, 64);
    // Layer 1 still gets its z, 64 / 32 = 2, but sends no message.
    EXPECT_EQ(blended.GetZ(), 2);
    // 64 / 32 + 30 / 10 = 5; the second pair comes from the frame change.
    EXPECT_EQ(seen.changes, (std::vector<std::pair<int16_t, int16_t>>{{0, 5}, {5, 5}}));
    ground.Dispose();
    EXPECT_EQ(ground.GetAnimation(), nullptr);
}

}  // namespace
