// Damage numbers and corpses over the generated test world on the pane manager's clock: the
// digits of a value, the stages and their layouts, following and giving way, the style of each
// kind of hit, and a corpse's death, lying and fading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/UITrace.h"
#include "graphics/HumanLook.h"
#include "graphics/YPFState.h"
#include "tests/world/MapScreenFixture.h"
#include "tests/world/StubLiving.h"
#include "world/CorpseObject.h"
#include "world/EffectDesc.h"
#include "world/HitBarObject.h"
#include "world/MonsterObject.h"
#include "world/UserObject.h"

// Drives damage numbers and a corpse through their lives by stepping the fixture's clock and
// looking at what the map then holds. The fixture enters a map with UI tracing on; the tests then
// add objects themselves or let ShowHit make the numbers. Results are read from the objects, from
// Bars, which walks the map's drawing order, and from Lines, which empties the trace. The digit
// and layout tests work on static functions alone, so they need neither the map nor the clock.
class Numbers : public MapScreen {
protected:
    Numbers() {
        ForgetEffectDescs();
        EnterMap(1, Tile(20, 16));
        UITrace::Enable(true);
        // Throws away whatever was traced up to here, so that the first call of Lines sees what
        // the test itself caused.
        UITrace::Take();
    }
    ~Numbers() override {
        UITrace::Enable(false);
        ForgetEffectDescs();
    }
    MonsterObject* Monster(uint32_t id) {
        auto* monster = new MonsterObject(1, 255, Beetle(), 2, id, u"", 21, 16, 100);
        map_->AddObject(monster);
        return monster;
    }
    // Moves the clock to `ms` one millisecond at a time.
    void At(uint32_t ms) {
        while (now_ < ms) Advance(1);
    }
    // The list is a snapshot: a number that ends when the clock moves on stays in it as a stale
    // pointer, so call this again after each move.
    std::vector<HitBarObject*> Bars() {
        struct Find : DrawingOrderIterFunc {
            std::vector<HitBarObject*> found;
            uint32_t Visit() override {
                if (object->IsKindOf(&HitBarObject::classRecord)) found.push_back(static_cast<HitBarObject*>(object));
                return 0;
            }
        } find;
        map_->GetObjects()->IterateDrawingOrder(find);
        return find.found;
    }
    // Takes the whole trace and keeps the lines that start with the prefix. Lines with another
    // prefix are lost, so two kinds cannot be read one after the other from the same stretch of
    // trace.
    static std::vector<std::string> Lines(const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& line : UITrace::Take())
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }
};

TEST(HitBarDigits, TheLastFourDigitsMostSignificantFirst) {
    struct Case {
        uint32_t value;
        std::string shown;
    } cases[] = {{0, "0"}, {9, "9"}, {10, "10"}, {999, "999"}, {1000, "1000"}, {12345, "2345"}, {90017, "0017"}};
    // Digit counts places from 1 at the units, so going from n down to 1 builds the text from the
    // left. The count stops at four: 12345 loses its 1, and 90017 keeps the zeros inside its last
    // four digits and reads 0017. Zero still has one digit.
    for (const Case& c : cases) {
        const int32_t n = HitBarObject::DigitCount(c.value);
        std::string shown;
        for (int32_t k = n; k >= 1; --k) shown += static_cast<char>('0' + HitBarObject::Digit(c.value, k));
        EXPECT_EQ(shown, c.shown) << c.value;
    }
}

TEST(HitBarLayout, EachStagePlacesItsDigits) {
    // Three digits of 10 x 14 pixels at the point (top 100, x 200).
    struct Case {
        int32_t stage;
        // Points hold the vertical value first. In stage 0 the digits share a row 8 pixels apart,
        // so digits 10 wide overlap by 2; in stage 2 they share the column 195, which is 200 less
        // half a digit's width.
        Point digits[3];
    } cases[] = {
        {0, {{100, 193}, {100, 201}, {100, 209}}},
        {1, {{110, 193}, {105, 196}, {100, 200}}},
        {2, {{110, 195}, {101, 195}, {93, 195}}},
        {3, {{104, 201}, {98, 197}, {92, 193}}},
        {4, {{100, 204}, {100, 199}, {100, 194}}},
    };
    for (const Case& c : cases)
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(HitBarObject::DigitPlace(c.stage, i, 3, 10, 14, 100, 200), c.digits[i])
                << "stage " << c.stage << " digit " << i;
    EXPECT_EQ(HitBarObject::SpriteObject(HitBarObject::kMissByUser, 2), 26);
    EXPECT_EQ(HitBarObject::SpriteObject(HitBarObject::kMissOnUser, 0), 18);
}

TEST_F(Numbers, FiveStagesThenGoneAndItFollowsItsTarget) {
    MonsterObject* target = Monster(20);
    auto* bar = new HitBarObject(target, HitBarObject::kHitOnMonster, 42);
    map_->AddObject(bar);
    EXPECT_EQ(Lines("damage"), std::vector<std::string>{"damage 42"});
    Point label, at;
    target->GetLabelPosition(label);
    bar->GetPosition(at);
    // A smaller y is higher up, so the number sits 5 pixels above the label's point.
    EXPECT_EQ(at, (Point{label.y - 5, label.x}));
    EXPECT_EQ(bar->GetLayer(), 2);
    ASSERT_NE(bar->GetFrameImage(4), nullptr) << "the digits of the Basic archive";

    // The clock does not move between this and the next reading, so the number has to follow
    // without waiting for a tick.
    target->SetTile(22, 16, true);
    target->GetLabelPosition(label);
    bar->GetPosition(at);
    EXPECT_EQ(at, (Point{label.y - 5, label.x})) << "moved with its target";

    // The clock has not moved since the number was added, so the times below count from its first
    // moment.
    const uint32_t start = now_;
    // 204 and 205 stand on either side of the change to stage 1, 264 and 265 on either side of the
    // change to stage 2. The later samples only show which stage is reached by then.
    struct Stage {
        uint32_t at;
        int32_t stage;
    } stages[] = {{204, 0}, {205, 1}, {264, 1}, {265, 2}, {295, 3}, {305, 4}, {314, 4}};
    for (const Stage& s : stages) {
        At(start + s.at);
        // Stops the test if the number has already gone, before the next line reads through its
        // pointer.
        ASSERT_EQ(Bars().size(), 1u) << s.at;
        EXPECT_EQ(bar->GetStage(), s.stage) << s.at;
    }
    At(start + 320);
    EXPECT_TRUE(Bars().empty());
}

TEST_F(Numbers, ANewerHitOrTheTargetGoingEndsTheNumber) {
    MonsterObject* target = Monster(20);
    map_->ShowHit(target, 5, true, 0, 0, true, 10, 0, 0);
    // Same target and same moment: the number 20 takes the place of 10 at once, without a tick.
    map_->ShowHit(target, 5, true, 0, 0, true, 20, 0, 0);
    ASSERT_EQ(Bars().size(), 1u);
    EXPECT_EQ(Bars()[0]->GetValue(), 20u);
    map_->RemoveObject(target);
    Advance(1);
    EXPECT_TRUE(Bars().empty());
}

TEST_F(Numbers, TheStyleOfEachHit) {
    auto* user = new UserObject(HumanLook{}, 2, 101);
    map_->AddObject(user);
    MonsterObject* monster = Monster(20);
    auto* other = new StubLiving(1, 30, u"", 19, 16);
    other->PutInLayer(0);
    map_->AddObject(other);
    // The user's part decides first: a monster hit by id 101 gets kHitByUser, and only a hit by
    // someone else gets kHitOnMonster. A style of -1 means that no number is shown.
    struct Case {
        const char* what;
        LivingObject* target;
        uint32_t attacker;
        bool hit;
        int style;
    } cases[] = {
        {"the user hits a monster", monster, 101, true, HitBarObject::kHitByUser},
        {"the user misses", other, 101, false, HitBarObject::kMissByUser},
        {"the user is hit", user, 20, true, HitBarObject::kHitOnUser},
        {"the user is missed", user, 20, false, HitBarObject::kMissOnUser},
        {"another hits a monster", monster, 30, true, HitBarObject::kHitOnMonster},
        {"another misses a monster", monster, 30, false, HitBarObject::kMissOnMonster},
        {"between others", other, 20, true, -1},
    };
    for (const Case& c : cases) {
        map_->ShowHit(c.target, c.attacker, c.hit, 0, 0, true, 7, 0, 0);
        std::vector<HitBarObject*> bars;
        // Numbers over other targets are still up because the clock stands still, so only those of
        // this case's target count. The last case also shows that a hit without a number ends the
        // earlier miss over the same target.
        for (HitBarObject* bar : Bars())
            if (bar->GetTarget() == c.target) bars.push_back(bar);
        if (c.style < 0) {
            EXPECT_TRUE(bars.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(bars.size(), 1u) << c.what;
        EXPECT_EQ(bars[0]->GetStyle(), c.style) << c.what;
    }
    // A stand-in is never outside the view, so the map screen's end does not remove it.
    map_->RemoveObject(other);
}

TEST_F(Numbers, ACorpseDiesLiesFadesAndGoes) {
    auto* corpse = new CorpseObject(Beetle(), 2, 1000, 500);
    map_->AddObject(corpse);
    EXPECT_EQ(Lines("corpse"), std::vector<std::string>{"corpse made 1000 500"});
    EXPECT_EQ(corpse->GetAnimation()->GetAction(), CorpseObject::kDeathAction + 2);
    const uint32_t start = now_;
    // Three elements of 150 ms, then lying.
    At(start + 460);
    EXPECT_EQ(corpse->GetAnimation()->GetAction(), -1);
    EXPECT_EQ(corpse->GetAnimation()->GetState(), CorpseObject::kLyingState + 2);
    EXPECT_EQ(corpse->GetFadeStep(), 0);
    std::vector<int32_t> steps;
    // The first sample is taken 10 ms after the 450 ms of dying, and the others follow 50 ms
    // apart, one for each fade step.
    for (int i = 0; i < 5; ++i) {
        At(now_ + 50);
        steps.push_back(corpse->GetFadeStep());
    }
    EXPECT_EQ(steps, (std::vector<int32_t>{1, 2, 3, 4, 5}));
    // At step 5 the corpse is fully faded but still on the map; it goes one step later, and its
    // pointer must not be used after that.
    EXPECT_EQ(Lines("corpse"), std::vector<std::string>{});
    At(now_ + 50);
    EXPECT_EQ(Lines("corpse"), std::vector<std::string>{"corpse gone 1000 500"});
    std::vector<int> alphas;
    // Each step takes 6 off, starting from 30: step 1 gives 24 and step 5 gives 0.
    for (int32_t step = 1; step <= 5; ++step) alphas.push_back(CorpseObject::FadeAlpha(step));
    EXPECT_EQ(alphas, (std::vector<int>{24, 18, 12, 6, 0}));
}
