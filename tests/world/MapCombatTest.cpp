// The map screen's fights over map 1 of the generated world with a recording socket: where the
// damage of each message form goes (shown at once, held for a projectile, waiting for a hit or an
// action point), the effect message forms, the dying set (the timer, the death effect, the death
// message, the corpse), the style of each damage number, and messages naming nobody or an object
// that does not live.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/UITrace.h"
#include "net/packets/SCancelCastSpellPacket.h"
#include "net/packets/SDamageEffectPacket.h"
#include "net/packets/SDieObjectsPacket.h"
#include "net/packets/SDrawObjectsPacket.h"
#include "net/packets/SEffectPacket.h"
#include "net/packets/SMotionPacket.h"
#include "net/packets/SPutHumanObjectPacket.h"
#include "net/packets/SUserAppearancePacket.h"
#include "net/packets/SUserPositionPacket.h"
#include "tests/world/MapScreenFixture.h"
#include "tools/worldgen/lib/EffectContent.h"
#include "world/CorpseObject.h"
#include "world/EffectDesc.h"
#include "world/HitBarObject.h"
#include "world/HumanObject.h"
#include "world/ItemObject.h"
#include "world/MonsterObject.h"
#include "world/UserObject.h"

namespace {

constexpr uint32_t kPlayer = 101;
constexpr uint32_t kMonster = 501;
constexpr uint32_t kOtherMonster = 502;
constexpr uint32_t kWalker = 601;
constexpr uint32_t kItem = 701;
constexpr uint32_t kNobody = 999;
constexpr uint16_t kUndirected = worldgen::kHitSparkEffect;
constexpr uint16_t kDirected = worldgen::kProjectileEffect;
// Damage flags: the hit block, the damage at the effect's hit, the tile fields, held.
constexpr uint8_t kHit = 0x01;
constexpr uint8_t kAtHit = 0x02;
constexpr uint8_t kSourceTile = 0x08;
constexpr uint8_t kTargetTile = 0x10;
constexpr uint8_t kHeld = 0x40;

uint32_t Packed(uint16_t x, uint16_t y) { return static_cast<uint32_t>(x) << 16 | y; }

// A damage message as the server sends it: on the heap, deleting itself unless someone took it.
SDamageEffectPacket* Damage(uint32_t source, uint32_t target, uint8_t motion, uint16_t effect, uint8_t flags,
                            uint8_t life = 50, uint32_t amount = 7, uint16_t hitEffect = 0) {
    auto* p = new SDamageEffectPacket();
    p->first.Set(source, (flags & kSourceTile) != 0);
    p->second.Set(target, (flags & kTargetTile) != 0);
    p->motion = motion;
    p->effect = effect;
    p->speed = 100;
    p->flags = flags;
    if (flags & kHit) {
        p->life = life;
        p->detail6 = amount;
        p->detail2 = hitEffect;
        p->detail3 = 100;
    }
    return p;
}

SEffectPacket EffectMessage(uint32_t source, uint32_t target, uint16_t effect, uint8_t flags) {
    SEffectPacket p;
    p.first.Set(source, (flags & SEffectPacket::kFirstPlace) != 0);
    p.second.Set(target, (flags & SEffectPacket::kSecondPlace) != 0);
    p.effect = effect;
    p.flags = flags;
    return p;
}

SMotionPacket Motion(uint32_t id, uint8_t motion, uint8_t sound = 0) {
    SMotionPacket p;
    p.objectId = id;
    p.motion = motion;
    p.speed = 100;
    p.value = sound;
    return p;
}

SDieObjectsPacket Die(uint32_t id) {
    SDieObjectsPacket p;
    p.objectId = id;
    return p;
}

class MapCombat : public MapScreen {
protected:
    MapCombat() {
        ForgetEffectDescs();
        EnterMap(1, Tile(20, 16));
        Populate();
        UITrace::Enable(true);
        UITrace::Take();
    }
    ~MapCombat() override {
        UITrace::Enable(false);
        ForgetEffectDescs();
    }

    void Populate() { PlaceFight(kMonster, kOtherMonster, kItem, kWalker); }

    void MakePlayer() {
        SUserAppearancePacket p;
        p.objectId = kPlayer;
        p.look.first = 1;
        map_->OnUserAppearance(p);
    }
    GameObject* Find(uint32_t id) { return map_->GetObjects()->FindByID(id); }
    LivingObject* Living(uint32_t id) { return static_cast<LivingObject*>(Find(id)); }
    size_t Lines(const std::vector<std::string>& trace, const std::string& prefix) {
        return static_cast<size_t>(std::count_if(trace.begin(), trace.end(), [&](const std::string& line) {
            return line.rfind(prefix, 0) == 0;
        }));
    }
    // Hands the message to the handler as the switch does; frees it unless it was taken.
    bool Deliver(SDamageEffectPacket* packet) {
        map_->OnDamage(*packet);
        const bool taken = !packet->IsAutoDelete();
        if (!taken) delete packet;
        return taken;
    }
};

TEST_F(MapCombat, EachDamageFormShowsAtOnceOrWaitsWhereTheAttackLands) {
    struct Case {
        const char* what;
        uint32_t source;
        uint8_t motion;
        uint16_t effect;
        uint8_t flags;
        // The message taken, kept by the target, held by the source; numbers shown now.
        bool taken, waitsOnTarget, heldBySource;
        size_t numbers;
    } cases[] = {
        {"no source: at once", 0, 0, 0, kHit | kSourceTile, false, false, false, 1},
        {"an unknown source: at once", kNobody, 1, kUndirected, kHit, false, false, false, 1},
        {"no motion, no effect: at once", kWalker, 0, 0, kHit, false, false, false, 1},
        {"a motion: at its action point", kWalker, 1, 0, kHit, true, true, false, 0},
        {"a miss with a motion waits as well", kWalker, 1, 0, 0, true, true, false, 0},
        {"at the hit of the effect", kWalker, 1, kUndirected, kHit | kAtHit, true, true, false, 0},
        {"at the hit, without an effect: at once", kWalker, 1, 0, kHit | kAtHit, false, false, false, 1},
        {"a held projectile", kWalker, 1, kDirected, kHit | kHeld | kAtHit, true, false, true, 0},
        {"held, but the effect does not travel", kWalker, 1, kUndirected, kHit | kHeld, true, true, false, 0},
        {"the source on itself: at once", kMonster, 1, kUndirected, kHit | kAtHit, false, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Populate();
        UITrace::Take();
        EXPECT_EQ(Deliver(Damage(c.source, kMonster, c.motion, c.effect, c.flags)), c.taken);
        EXPECT_EQ(Living(kMonster)->GetAttachedDamageCount(), c.waitsOnTarget ? 1u : 0u);
        EXPECT_EQ(Living(kWalker)->HasPendingEffect(), c.heldBySource);
        EXPECT_EQ(Lines(UITrace::Take(), "damage "), c.numbers);
        EXPECT_FALSE(map_->IsDying(kMonster));
    }
}

// Messages without a known target: effects between tiles, an action toward a tile, requests.
TEST_F(MapCombat, DamageWithoutAKnownTargetPlaysOnTilesOrAsksForIt) {
    struct Case {
        const char* what;
        uint32_t source, target;
        uint16_t effect;
        uint8_t flags;
        size_t runners, requests;
    } cases[] = {
        {"tile to tile, travelling", Packed(20, 16), Packed(22, 16), kDirected, kSourceTile | kTargetTile, 1, 0},
        {"at the target tile", Packed(20, 16), Packed(22, 16), kUndirected, kSourceTile | kTargetTile, 1, 0},
        {"a known source acts toward the tile", kWalker, Packed(22, 16), kDirected, kTargetTile, 1, 0},
        {"an unknown source toward a tile", kNobody, Packed(22, 16), kDirected, kTargetTile, 0, 0},
        {"an unknown target is asked for", kWalker, kNobody, kDirected, kHit, 0, 1},
        {"an item's source is refused", kItem, Packed(22, 16), kDirected, kTargetTile, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        requested_.clear();
        ticks_ += MapPane::kRequestMs + 1;
        EXPECT_FALSE(Deliver(Damage(c.source, c.target, 1, c.effect, c.flags)));
        EXPECT_EQ(Lines(UITrace::Take(), "effect started"), c.runners);
        EXPECT_EQ(requested_.size(), c.requests);
    }
}

TEST_F(MapCombat, EffectFormsStartFromTilesAndObjects) {
    constexpr uint8_t kFrom = SEffectPacket::kFirstPlace, kTo = SEffectPacket::kSecondPlace;
    struct Case {
        const char* what;
        uint32_t source, target;
        uint16_t effect;
        uint8_t flags;
        size_t runners, requests;
    } cases[] = {
        {"tile to tile", Packed(20, 16), Packed(22, 16), kDirected, kFrom | kTo, 1, 0},
        {"at the source tile", Packed(20, 16), 0, kUndirected, kFrom, 1, 0},
        {"a tile and a known target", Packed(20, 16), kMonster, kDirected, kFrom, 1, 0},
        {"a tile and a known target, effect 0", Packed(20, 16), kMonster, 0, kFrom, 0, 0},
        {"a tile and an item", Packed(20, 16), kItem, kDirected, kFrom, 0, 0},
        {"no source field, a known target", 0, kMonster, kDirected, 0, 1, 0},
        {"an unknown source is asked for", kNobody, kMonster, kDirected, 0, 0, 1},
        {"a known source alone", kWalker, 0, kUndirected, 0, 1, 0},
        {"a known source toward a tile", kWalker, Packed(22, 16), kDirected, kTo, 1, 0},
        {"a known source, effect 0", kWalker, kMonster, 0, 0, 0, 0},
        {"a known source and target, travelling", kWalker, kMonster, kDirected, 0, 1, 0},
        {"a known source and target, on the target", kWalker, kMonster, kUndirected, 0, 1, 0},
        {"an item as source", kItem, kMonster, kUndirected, 0, 0, 0},
        {"an effect past the descriptions", kWalker, 0, 2999, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        requested_.clear();
        ticks_ += MapPane::kRequestMs + 1;
        map_->OnEffect(EffectMessage(c.source, c.target, c.effect, c.flags));
        EXPECT_EQ(Lines(UITrace::Take(), "effect started"), c.runners);
        EXPECT_EQ(requested_.size(), c.requests);
    }
    // A description that cannot be loaded shows nothing and ends at the next moment.
    Advance(10);
    EXPECT_EQ(UITrace::Take(), std::vector<std::string>{"effect ended 2999"});
}

// A killing blow: the object stays, dying, until its timer ends it 2.5 s later; blows and its
// death message meanwhile change nothing; a monster leaves a corpse, a character does not.
TEST_F(MapCombat, AKilledObjectGoesAfterItsTimeAndAMonsterLeavesItsCorpse) {
    // Without the player, only a monster's number shows.
    for (auto [id, monster] : {std::pair{kMonster, true}, std::pair{kWalker, false}}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Deliver(Damage(0, id, 0, 0, kHit | kSourceTile, 0, 30)));
        EXPECT_TRUE(map_->IsDying(id));
        EXPECT_EQ(UITrace::Take(), monster ? std::vector<std::string>{"damage 30"} : std::vector<std::string>{});
        EXPECT_FALSE(Deliver(Damage(0, id, 0, 0, kHit | kSourceTile, 0, 40)));
        map_->OnDie(Die(id));
        map_->OnMotion(Motion(id, 2));
        Advance(MapPane::kDyingMs - 1);
        ASSERT_NE(Find(id), nullptr);
        EXPECT_EQ(Lines(UITrace::Take(), "corpse made"), 0u);
        Advance(1);
        EXPECT_EQ(Find(id), nullptr);
        EXPECT_FALSE(map_->IsDying(id));
        const std::vector<std::string> trace = UITrace::Take();
        EXPECT_EQ(Lines(trace, "damage"), 0u) << "the blows on the dying are ignored";
        EXPECT_EQ(Lines(trace, "corpse made"), monster ? 1u : 0u);
    }
    EXPECT_TRUE(requested_.empty()) << "the dying are never asked for";
}

TEST_F(MapCombat, TheEndOfTheDeathEffectFinishesTheDyingEarly) {
    // The hit spark lasts 250 ms: its end finishes the monster long before the timer.
    EXPECT_FALSE(Deliver(Damage(0, kMonster, 0, 0, kHit | kSourceTile, 0, 30, kUndirected)));
    ASSERT_TRUE(map_->IsDying(kMonster));
    for (uint32_t t = 0; t < 1000 && Find(kMonster); t += 10) Advance(10);
    EXPECT_EQ(Find(kMonster), nullptr);
    EXPECT_LT(now_, MapPane::kDyingMs);
    EXPECT_EQ(All<CorpseObject>().size(), 1u);
    // Its timer then finds nothing to finish: no second corpse.
    Advance(MapPane::kDyingMs);
    EXPECT_LE(All<CorpseObject>().size(), 1u);
}

TEST_F(MapCombat, TheDeathMessageFinishesWhatIsNotDying) {
    map_->OnDie(Die(kMonster));
    EXPECT_EQ(Find(kMonster), nullptr);
    EXPECT_EQ(All<CorpseObject>().size(), 1u);
    map_->OnDie(Die(kWalker));
    EXPECT_EQ(Find(kWalker), nullptr);
    map_->OnDie(Die(kItem));
    EXPECT_EQ(Find(kItem), nullptr);
    map_->OnDie(Die(kNobody));
    EXPECT_EQ(All<CorpseObject>().size(), 1u);
    EXPECT_TRUE(requested_.empty());

    // Acting on a target whose death is pending finishes it first.
    EXPECT_FALSE(map_->FinishDyingIfPending(kOtherMonster));
    EXPECT_NE(Find(kOtherMonster), nullptr);
    Deliver(Damage(0, kOtherMonster, 0, 0, kHit | kSourceTile, 0));
    EXPECT_TRUE(map_->FinishDyingIfPending(kOtherMonster));
    EXPECT_EQ(Find(kOtherMonster), nullptr);
    EXPECT_EQ(All<CorpseObject>().size(), 2u);
}

TEST_F(MapCombat, TheNumbersStyleSaysWhoHitWhom) {
    MakePlayer();
    struct Case {
        uint32_t attacker, target;
        bool hit;
        int style;
    } cases[] = {
        {kPlayer, kMonster, true, HitBarObject::kHitByUser},    {kPlayer, kWalker, false, HitBarObject::kMissByUser},
        {kMonster, kPlayer, true, HitBarObject::kHitOnUser},    {kMonster, kPlayer, false, HitBarObject::kMissOnUser},
        {kWalker, kMonster, true, HitBarObject::kHitOnMonster}, {0, kMonster, false, HitBarObject::kMissOnMonster},
        {kMonster, kWalker, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.attacker << " on " << c.target << " hit " << c.hit);
        map_->ShowHit(Living(c.target), c.attacker, c.hit, 0, 0, true, 12, 0, 100);
        std::vector<HitBarObject*> numbers = All<HitBarObject>();
        // A newer number on the same target replaces the one before.
        const auto on = std::count_if(numbers.begin(), numbers.end(),
                                      [&](HitBarObject* n) { return n->GetTarget() == Living(c.target); });
        if (c.style < 0) {
            EXPECT_EQ(on, 0);
            continue;
        }
        ASSERT_EQ(on, 1);
        for (HitBarObject* n : numbers)
            if (n->GetTarget() == Living(c.target)) {
                EXPECT_EQ(n->GetStyle(), c.style);
            }
    }
}

TEST_F(MapCombat, MotionsCancelledCastsAndObjectsOfTheWrongClass) {
    // Three motions for an unknown id in 5 s ask once; a fourth after that asks again.
    for (int i = 0; i < 3; ++i) map_->OnMotion(Motion(kNobody, 1));
    EXPECT_EQ(requested_, std::vector<uint32_t>{kNobody});
    ticks_ += MapPane::kRequestMs + 1;
    map_->OnCancelCast([] {
        SCancelCastSpellPacket p;
        p.value = kNobody;
        return p;
    }());
    EXPECT_EQ(requested_.size(), 2u);

    // An item named where a living object belongs changes nothing.
    map_->OnMotion(Motion(kItem, 1, 3));
    map_->OnEffect(EffectMessage(kItem, kMonster, kUndirected, 0));
    EXPECT_FALSE(Deliver(Damage(kItem, kMonster, 1, 0, kHit, 0)));
    EXPECT_FALSE(Deliver(Damage(kMonster, kItem, 1, 0, kHit, 0)));
    SCancelCastSpellPacket cancel;
    cancel.value = kItem;
    map_->OnCancelCast(cancel);
    EXPECT_TRUE(UITrace::Take().empty());
    EXPECT_FALSE(map_->IsDying(kItem));
    EXPECT_FALSE(map_->IsDying(kMonster));

    // A known monster plays the motion with its sound.
    const size_t before = Registered();
    map_->OnMotion(Motion(kMonster, 1, 3));
    EXPECT_EQ(Registered(), before + 1) << "the sound's object";
}

// The player's own motion answers the player's waiting action.
TEST_F(MapCombat, ThePlayersMotionOrBlowAnswersItsAction) {
    MakePlayer();
    map_->SetActionState(1);
    map_->OnMotion(Motion(kPlayer, 0));
    EXPECT_EQ(map_->GetActionState(), 1);
    map_->OnMotion(Motion(kPlayer, 1));
    EXPECT_EQ(map_->GetActionState(), 2);
    map_->SetActionState(1);
    Deliver(Damage(kPlayer, kMonster, 1, 0, kHit));
    EXPECT_EQ(map_->GetActionState(), 2);
}

}  // namespace
