// Effect runners on the test world's descriptions, driven by the pane manager's clock: what
// they show and when, where directed effects go, and every way a runner ends.
#include "world/EffectRunner.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/Message.h"
#include "app/PaneManLink.h"
#include "app/TimerHeap.h"
#include "app/UITrace.h"
#include "graphics/YPFState.h"
#include "platform/Clock.h"
#include "tests/world/MapScreenFixture.h"
#include "tests/world/StubLiving.h"
#include "tools/worldgen/lib/EffectContent.h"
#include "world/Direction.h"
#include "world/EffectDesc.h"
#include "world/EffectObject.h"
#include "world/LivingObject.h"
#include "world/TilePixels.h"

namespace {

// The notifications a runner sent, in order.
class Heard : public SubjectObserver {
public:
    void Watch(EffectRunner* runner) {
        for (uint32_t code : {EffectRunner::kHitMark, EffectRunner::kWantsRemoval, EffectRunner::kEnded})
            runner->Attach(this, code, 0);
    }
    void OnNotify(SubjectObserver*, Message* message) override { codes.push_back(message->code); }
    std::vector<uint32_t> codes;
};

// The elevation of effects started on the ground (a plain 0 would also read as no tile).
constexpr int16_t kGround = 0;

const std::vector<uint32_t> kRegularEnd{EffectRunner::kHitMark, EffectRunner::kWantsRemoval, EffectRunner::kEnded};
const std::vector<uint32_t> kCutShort{EffectRunner::kEnded};

// The frame requests the pane manager would take.
struct FrameRequests : PaneManLink {
    static bool Take() { return TakeFrameRequest(); }
};

// A character stand-in whose anchor the test moves.
class Caster : public StubLiving {
public:
    Caster(uint32_t direction, int x, int y) : StubLiving(direction, 77, u"", x, y) {
        MakePoint(anchor_, TileToPixelX(x), TileToPixelY(y));
    }
    void MoveAnchor(int32_t dx, int32_t dy) {
        anchor_.x += dx;
        anchor_.y += dy;
        Message moved(kAnchorMoved);
        Notify(&moved);
    }
    void GetTopOffset(Point& out) override { out = Point{-60, 4}; }
};

class Runners : public MapScreen {
protected:
    // The view's pixels: x 528..1440, y 224..896; the centre tile (20, 16) is pixel (984, 528).
    Runners() {
        ForgetEffectDescs();
        EnterMap(1, Tile(20, 16));
        // The map's own fountain plays in this view; its runner ends as on a map change, so
        // that only the runners under test make objects.
        Message changed(MapPane::kMapChanged);
        map_->Notify(&changed);
    }
    ~Runners() override { ForgetEffectDescs(); }

    // Moves the clock to `ms` in frames of at most 10 ms, as the frame tick would: timers read
    // the clock of the frame that fires them.
    void At(uint32_t ms) {
        while (now_ + 10 < ms) Advance(10);
        Advance(ms - now_);
    }

    static Point Pixel(int32_t x, int32_t y) { return Point{y, x}; }
    static Point Where(const EffectObject* object) {
        Point p;
        object->GetPosition(p);
        return p;
    }
};

TEST_F(Runners, SparkSoundsShowsItsGlowMovesPastTheThresholdAndEnds) {
    UITrace::Enable(true);
    UITrace::Take();
    const Point pixel = Pixel(984, 528);
    auto* runner = new EffectRunner(&pixel, kGround, worldgen::kSparkEffect);
    Heard heard;
    heard.Watch(runner);
    const size_t before = Registered();
    At(0);
    ASSERT_EQ(runner->GetLiveObjectCount(), 1u);
    // The sound object and the glow.
    EXPECT_EQ(Registered(), before + 2);
    EffectObject* glow = runner->GetLiveObjects()[0];
    // One unit up: 32 pixels of elevation, drawn 32 pixels higher.
    EXPECT_EQ(Where(glow), Pixel(984, 496));
    EXPECT_EQ(glow->GetElevation(), 32);
    EXPECT_EQ(glow->GetImage(), worldgen::kGlowImage);
    // The path rises half a unit in 300 ms: keys move by less than 0.2 until 150 ms.
    At(149);
    EXPECT_EQ(glow->GetElevation(), 32);
    EXPECT_TRUE(heard.codes.empty());
    At(150);
    EXPECT_EQ(glow->GetElevation(), 40);
    EXPECT_EQ(heard.codes, std::vector<uint32_t>{EffectRunner::kHitMark});
    At(300);
    EXPECT_EQ(glow->GetElevation(), 40);
    EXPECT_FALSE(runner->HasEnded());
    At(301);
    EXPECT_EQ(heard.codes, kRegularEnd);
    At(320);
    EXPECT_EQ(Registered(), before + 1);
    std::vector<std::string> effectLines;
    for (const std::string& line : UITrace::Take())
        if (line.rfind("effect ", 0) == 0) effectLines.push_back(line);
    UITrace::Enable(false);
    EXPECT_EQ(effectLines, (std::vector<std::string>{"effect started 0", "effect ended 0"}));
}

// A runner that shows nothing still ends, with the hit, at the first tick: after its starter
// had the chance to observe it.
TEST_F(Runners, NothingShownEndsAtTheFirstTick) {
    struct Case {
        const char* what;
        uint16_t effect;
        Point pixel;
    };
    const Case cases[] = {
        {"a description that cannot be loaded", 2999, Pixel(984, 528)},
        {"an undirected effect far outside the view", worldgen::kHitSparkEffect, Pixel(100, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* runner = new EffectRunner(&c.pixel, kGround, c.effect);
        Heard heard;
        heard.Watch(runner);
        EXPECT_FALSE(runner->HasEnded());
        Advance(0);
        EXPECT_EQ(heard.codes, kRegularEnd);
        Advance(20);
    }
}

TEST_F(Runners, CountedLoopEndsWhenItsThreadOutlivesItsObjects) {
    const Point pixel = Pixel(984, 528);
    auto* runner = new EffectRunner(&pixel, kGround, worldgen::kCountedLoopEffect);
    Heard heard;
    heard.Watch(runner);
    const std::pair<uint32_t, size_t> live[] = {{0, 1}, {61, 0}, {100, 1}, {161, 0}, {200, 1}, {261, 0}};
    for (const auto& [ms, count] : live) {
        At(ms);
        EXPECT_EQ(runner->GetLiveObjectCount(), count) << ms;
    }
    EXPECT_EQ(runner->GetCounter(), 3);
    At(299);
    EXPECT_FALSE(runner->HasEnded());
    At(300);
    EXPECT_EQ(heard.codes, kRegularEnd);
    Advance(20);
}

// The projectile's path is 10 units long: aimed 10 rows away it keeps its size, 20 rows away it
// doubles; the hit and the glow after it come at the target.
TEST_F(Runners, DirectedEffectsScaleToTheirTarget) {
    for (int32_t rows : {10, 20}) {
        SCOPED_TRACE(rows);
        const Point from = Tile(20, 26), to = Tile(20, 26 - rows);
        auto* runner = new EffectRunner(&from, &to, worldgen::kProjectileEffect);
        Heard heard;
        heard.Watch(runner);
        const uint32_t start = now_;
        Advance(0);
        ASSERT_EQ(runner->GetLiveObjectCount(), 1u);
        EffectObject* projectile = runner->GetLiveObjects()[0];
        EXPECT_EQ(projectile->GetAnimation()->GetState(), 0u);  // facing north
        Advance(600);
        EXPECT_EQ(heard.codes, std::vector<uint32_t>{EffectRunner::kHitMark});
        ASSERT_EQ(runner->GetLiveObjectCount(), 2u);
        const EffectObject* glow = runner->GetLiveObjects()[1];
        // The path runs one unit above the ground, scaled as well.
        EXPECT_EQ(glow->GetElevation(), 32 * rows / 10);
        EXPECT_EQ(Where(glow).x, TileToPixelX(20));
        EXPECT_EQ(Where(glow).y + glow->GetElevation(), TileToPixelY(26 - rows));
        At(start + 1000);
        EXPECT_EQ(heard.codes, kRegularEnd);
        Advance(20);
    }
}

TEST_F(Runners, DirectedImagesFaceTheirTarget) {
    for (int32_t direction = 0; direction < 8; ++direction) {
        const Point from = Tile(20, 16);
        const Point step = GetDirectionStep(direction);
        const Point to = Tile(20 + 5 * step.x, 16 + 5 * step.y);
        auto* runner = new EffectRunner(&from, &to, worldgen::kProjectileEffect);
        Heard heard;
        heard.Watch(runner);
        Advance(0);
        ASSERT_EQ(runner->GetLiveObjectCount(), 1u) << direction;
        EXPECT_EQ(runner->GetLiveObjects()[0]->GetAnimation()->GetState(), static_cast<uint16_t>(direction));
        At(now_ + 1000);
        EXPECT_EQ(heard.codes, kRegularEnd) << direction;
        Advance(20);
    }
}

TEST_F(Runners, LastingAuraFollowsItsOwnerUntilReplaced) {
    Caster owner(2, 20, 16);
    auto* runner = new EffectRunner(&owner, nullptr, worldgen::kAuraEffect, true);
    Heard heard;
    heard.Watch(runner);
    const size_t before = Registered();
    At(0);
    ASSERT_EQ(runner->GetLiveObjectCount(), 1u);
    EffectObject* ring = runner->GetLiveObjects()[0];
    EXPECT_EQ(ring->GetOwner(), &owner);
    EXPECT_EQ(Where(ring), Pixel(984, 528));
    // Attached: raised by the owner's top offset.
    EXPECT_EQ(ring->GetDrawOffset(), (Point{-60, 4}));
    // The ring outlives its lifetime; the loop counts each time the timer passes 900 ms.
    At(2600);
    EXPECT_EQ(runner->GetLiveObjectCount(), 1u);
    EXPECT_EQ(runner->GetCounter(), 2);
    owner.MoveAnchor(48, -32);
    EXPECT_EQ(Where(ring), Pixel(1032, 496));
    Message replaced(LivingObject::kLastingReplaced);
    owner.Notify(&replaced);
    EXPECT_EQ(heard.codes, kCutShort);
    Advance(20);
    EXPECT_EQ(Registered(), before);
}

// Waiting, counting and branching show nothing new: a frame is asked for only where an object
// appears, moves or goes, or the runner ends.
TEST_F(Runners, OnlyStepsThatChangeThePictureAskForAFrame) {
    // The moments of the clock at which something asked for a frame, up to `end`.
    auto asked = [this](uint32_t end) {
        std::set<uint32_t> moments;
        for (uint32_t ms = now_ + 1; ms <= end; ++ms) {
            At(ms);
            if (FrameRequests::Take()) moments.insert(ms);
        }
        return moments;
    };
    // An image's own animation asks for its frames: stopped, so that only the runner asks.
    auto stillImages = [](const EffectRunner* runner) {
        for (EffectObject* object : runner->GetLiveObjects())
            TimerHeap::Current()->KillTimer(object->GetAnimation(), -1, false, 0, false, 0);
    };
    // The glow rises at 150 and goes at 301 with the runner's end.
    const Point pixel = Pixel(984, 528);
    auto* spark = new EffectRunner(&pixel, kGround, worldgen::kSparkEffect);
    Heard heard;
    heard.Watch(spark);
    At(0);
    EXPECT_TRUE(FrameRequests::Take());
    const std::set<uint32_t> sparkMoments = asked(400);
    EXPECT_EQ(sparkMoments.count(150), 1u);
    EXPECT_EQ(sparkMoments.count(301), 1u);
    EXPECT_EQ(heard.codes, kRegularEnd);
    // The aura's ring stands still while its loop waits, branches and counts every 250 ms and its
    // view checks find it in view: none of those moments asks. (The map's own animations ask on
    // every 150 ms of the clock; started at 410 the runner's moments never meet theirs.)
    At(410);
    FrameRequests::Take();
    Caster owner(2, 20, 16);
    auto* aura = new EffectRunner(&owner, nullptr, worldgen::kAuraEffect, true);
    Advance(0);
    stillImages(aura);
    EXPECT_TRUE(FrameRequests::Take());
    const std::set<uint32_t> auraMoments = asked(410 + 2600);
    for (uint32_t loop = 250; loop <= 2500; loop += 250) EXPECT_EQ(auraMoments.count(410 + loop), 0u) << loop;
    EXPECT_EQ(aura->GetCounter(), 2);
    Message replaced(LivingObject::kLastingReplaced);
    owner.Notify(&replaced);
    EXPECT_TRUE(FrameRequests::Take());
    Advance(20);
}

TEST_F(Runners, LeavingTheMapEndsEveryRunnerWithoutTheirHits) {
    const Point pixel = Pixel(984, 528);
    const uint16_t effects[] = {worldgen::kSparkEffect, worldgen::kFountainEffect, worldgen::kChimneyEffect};
    std::vector<std::unique_ptr<Heard>> heard;
    const size_t before = Registered();
    for (uint16_t effect : effects) heard.emplace_back(std::make_unique<Heard>())->Watch(new EffectRunner(&pixel, kGround, effect));
    At(0);
    EXPECT_GT(Registered(), before + 3);
    Message changed(MapPane::kMapChanged);
    map_->Notify(&changed);
    for (const auto& h : heard) EXPECT_EQ(h->codes, kCutShort);
    Advance(20);
    // The spark's sound object stays with the map like any other object.
    EXPECT_EQ(Registered(), before + 1);
}

TEST_F(Runners, OwnerGoingAwayEndsAnOwnRunner) {
    Caster owner(0, 20, 16);
    auto* runner = new EffectRunner(&owner, nullptr, worldgen::kAuraEffect, false);
    Heard heard;
    heard.Watch(runner);
    At(0);
    owner.Dispose();
    EXPECT_EQ(heard.codes, (std::vector<uint32_t>{EffectRunner::kWantsRemoval, EffectRunner::kEnded}));
    Advance(20);
}

// The burst's seeds make its spread repeatable whatever was drawn before.
TEST_F(Runners, SeededBurstsRepeat) {
    std::vector<std::vector<Point>> runs;
    for (int run = 0; run < 2; ++run) {
        platform::SeedRandom(static_cast<uint32_t>(1000 + run));
        const Point pixel = Pixel(984, 528);
        auto* runner = new EffectRunner(&pixel, kGround, worldgen::kBurstEffect);
        const uint32_t start = now_;
        Advance(0);
        At(start + 450);
        std::vector<Point>& where = runs.emplace_back();
        for (const EffectObject* o : runner->GetLiveObjects()) where.push_back(Where(o));
        At(start + 1600);
        Advance(20);
    }
    ASSERT_EQ(runs[0].size(), 8u);
    EXPECT_EQ(runs[0], runs[1]);
    std::set<std::pair<int32_t, int32_t>> distinct;
    for (const Point& p : runs[0]) distinct.insert({p.x, p.y});
    EXPECT_EQ(distinct.size(), 8u);
}

}  // namespace
