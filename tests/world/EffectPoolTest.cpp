// The bound on what the server's messages make the map screen play: a flood of looping effects
// keeps at most the pool's runners and objects while the map's own fountain plays on, and a
// runner ended for room ends as at its regular end; the sounds of motions and hits share the
// object bound and are the first to give way.
#include "world/EffectPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Message.h"
#include "app/UITrace.h"
#include "net/packets/SDamageEffectPacket.h"
#include "net/packets/SEffectPacket.h"
#include "net/packets/SMotionPacket.h"
#include "tests/world/MapScreenFixture.h"
#include "tools/worldgen/lib/EffectContent.h"
#include "world/EffectDesc.h"
#include "world/EffectObject.h"
#include "world/EffectRunner.h"
#include "world/SoundObject.h"

namespace effectpooltest {

namespace {

constexpr uint32_t kMonster = 501;

class Heard : public SubjectObserver {
public:
    explicit Heard(EffectRunner* runner) {
        for (uint32_t code : {EffectRunner::kHitMark, EffectRunner::kWantsRemoval, EffectRunner::kEnded})
            runner->Attach(this, code, 0);
    }
    void OnNotify(SubjectObserver*, Message* message) override { codes.push_back(message->code); }
    std::vector<uint32_t> codes;
};

SEffectPacket AtPlace(uint16_t x, uint16_t y, uint16_t effect) {
    SEffectPacket p;
    p.first.Set(static_cast<uint32_t>(x) << 16 | y, true);
    p.flags = SEffectPacket::kFirstPlace;
    p.effect = effect;
    return p;
}

class EffectBounds : public MapScreen {
protected:
    // The view around (20, 16), where the map's fountain plays.
    EffectBounds() {
        ForgetEffectDescs();
        EnterMap(1, Tile(20, 16));
        UITrace::Enable(true);
        UITrace::Take();
    }
    ~EffectBounds() override {
        UITrace::Enable(false);
        ForgetEffectDescs();
    }

    EffectPool& Pool() { return map_->GetEffectPool(); }
    size_t Pulses() {
        const std::vector<EffectObject*> all = All<EffectObject>();
        return static_cast<size_t>(std::count_if(all.begin(), all.end(), [](const EffectObject* o) {
            return o->GetImage() == worldgen::kPulseImage;
        }));
    }
};

TEST_F(EffectBounds, AFloodOfLoopsStaysBoundedAndTheFountainPlaysOn) {
    const Point first = Tile(19, 16);
    auto* oldest = new EffectRunner(&first, static_cast<const Point*>(nullptr), worldgen::kChimneyEffect);
    Heard heard(oldest);
    Advance(10);
    ASSERT_GT(Pulses(), 0u);
    for (int i = 0; i < 2000; ++i)
        map_->OnEffect(AtPlace(static_cast<uint16_t>(17 + i % 7), static_cast<uint16_t>(14 + i % 5),
                               worldgen::kChimneyEffect));
    size_t mostObjects = 0;
    for (int frame = 0; frame < 500; ++frame) {
        Advance(10);
        ASSERT_LE(Pool().GetBoundedCount(), EffectPool::kMaxRunners) << frame;
        ASSERT_LE(Pool().GetObjectCount(), EffectPool::kMaxObjects) << frame;
        mostObjects = std::max(mostObjects, All<EffectObject>().size());
    }
    // Full, not starved: the newest runners show their glows.
    EXPECT_GT(mostObjects, EffectPool::kMaxObjects / 2);
    EXPECT_EQ(heard.codes, (std::vector<uint32_t>{EffectRunner::kHitMark, EffectRunner::kWantsRemoval,
                                                  EffectRunner::kEnded}));
    // The fountain (effect 1) never ended and still shows its pulses.
    const std::vector<std::string> trace = UITrace::Take();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "effect ended 1"), 0);
    EXPECT_GT(Pulses(), 0u);
}

TEST_F(EffectBounds, SoundsOfMotionsAndHitsShareTheBoundAndGiveWayFirst) {
    PlaceFight(kMonster, kMonster + 1, kMonster + 2, kMonster + 3);

    for (int i = 0; i < 1000; ++i) {
        SMotionPacket motion;
        motion.objectId = kMonster;
        motion.motion = 1;
        motion.speed = 100;
        motion.value = worldgen::kSparkSound;
        map_->OnMotion(motion);
        if (i % 10 == 0) {
            // A hit without a source, shown at once with its sound.
            SDamageEffectPacket hit;
            hit.first.Set(0, true);
            hit.second.Set(kMonster, false);
            hit.flags = 0x09;
            hit.life = 50;
            hit.detail4 = worldgen::kSparkSound;
            hit.detail6 = 1;
            map_->OnDamage(hit);
        }
    }
    EXPECT_EQ(All<SoundObject>().size(), EffectPool::kMaxObjects);
    EXPECT_EQ(Pool().GetObjectCount(), EffectPool::kMaxObjects);
    // An effect's object takes the place of the oldest sound.
    map_->OnEffect(AtPlace(20, 16, worldgen::kHitSparkEffect));
    Advance(0);
    EXPECT_EQ(All<SoundObject>().size(), EffectPool::kMaxObjects - 1);
    EXPECT_EQ(All<EffectObject>().size() - Pulses(), 1u);
}

}  // namespace

}  // namespace effectpooltest
