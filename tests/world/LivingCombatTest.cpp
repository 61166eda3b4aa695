// Fights on the living objects over the generated test world, on the pane manager's clock:
// damage shown at once, at the attacker's action point or at an effect's hit; the effect held
// for an action point; what a disposed object lets go of; the event codes of the characters'
// and monsters' sprites; motions, emotions and job emblems.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Message.h"
#include "app/UITrace.h"
#include "graphics/Canvas.h"
#include "graphics/YPFState.h"
#include "net/packets/SDamageEffectPacket.h"
#include "tests/world/MapScreenFixture.h"
#include "tests/world/StubLiving.h"
#include "tools/worldgen/lib/CharacterContent.h"
#include "tools/worldgen/lib/EffectContent.h"
#include "world/EffectDesc.h"
#include "world/EffectRunner.h"
#include "world/HumanObject.h"
#include "world/MonsterObject.h"

namespace {

// Hears an object's action points.
class ActionPoints : public SubjectObserver {
public:
    // Subscribes to the action point code alone, which is why OnNotify can count without looking
    // at the message.
    void Watch(LivingObject* object) { object->Attach(this, LivingObject::kActionPoint, 0); }
    void OnNotify(SubjectObserver*, Message*) override { ++heard; }
    int heard = 0;
};

}  // namespace

class Fights : public MapScreen {
protected:
    Fights() {
        ForgetEffectDescs();
        EnterMap(1, Tile(20, 16));
        UITrace::Enable(true);
        // Throws away what was traced so far, so that a test's first Lines call sees only its own
        // events.
        UITrace::Take();
    }
    ~Fights() override {
        // A stand-in is never outside the view, so the map screen's end does not remove it.
        for (uint32_t id : stubs_) map_->RemoveObjectByID(id);
        UITrace::Enable(false);
        ForgetEffectDescs();
    }

    // Registered with the map screen, which disposes and deletes what it removes.
    StubLiving* Stub(uint32_t id, int32_t x = 18) {
        auto* object = new StubLiving(1, id, u"", x, 16);
        object->PutInLayer(0);
        map_->AddObject(object);
        stubs_.push_back(id);
        return object;
    }
    // Ids rather than pointers, because a test may already have removed the object. An id stays
    // listed after that and can be listed more than once, as with 32 in the event code test, so
    // the destructor also asks for ids that are gone.
    std::vector<uint32_t> stubs_;
    // Faces 2, which shows up later as the + 2 in the expected action numbers.
    MonsterObject* Monster(uint32_t id, int32_t x = 21) {
        MonsterLook look;
        look.imageCode = kBeetle;
        auto* monster = new MonsterObject(1, 255, look, 2, id, u"beetle", x, 16, 100);
        map_->AddObject(monster);
        return monster;
    }
    HumanObject* Human(uint32_t id, const HumanLook& look = HumanLook{}) {
        auto* human = new HumanObject(look, 0, 0, 0, 2, id, u"", 100, 19, 16);
        map_->AddObject(human);
        return human;
    }
    // A damage message as the handler hands it on: the receiver owns it.
    static SDamageEffectPacket* Damage(uint32_t attacker, uint32_t amount, uint8_t flags = LivingObject::kHasHitBlock,
                                       uint16_t effect = 0) {
        // Each call makes a new message, and the object it is passed to takes it over. Do not pass
        // one message to two calls.
        auto* message = new SDamageEffectPacket;
        message->first.Set(attacker, false);
        message->flags = flags;
        message->effect = effect;
        // The amount ends up in the trace: 22 here is read back as "damage 22".
        message->detail6 = amount;
        message->SetAutoDelete(false);
        return message;
    }
    void Run(uint32_t ms) {
        for (uint32_t i = 0; i < ms; i += 10) Advance(10);
    }
    // The trace lines since the last call that start with `prefix`.
    static std::vector<std::string> Lines(const std::string& prefix) {
        std::vector<std::string> out;
        // Take empties the whole trace, so lines with another prefix are lost as well. Asking for
        // "damage" and then for "effect" cannot find effects traced before the first call.
        for (const std::string& line : UITrace::Take())
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }
    using Lines_ = std::vector<std::string>;
};

TEST_F(Fights, DamageWaitsForTheAttackersActionPointAndASecondOneReplacesTheFirst) {
    StubLiving* attacker = Stub(10);
    MonsterObject* target = Monster(20);
    target->DeferDamageUntilActionPoint(attacker, Damage(10, 11));
    // The same attacker again: the 11 is dropped unseen, the count stays 1, and only 22 is shown
    // later.
    target->DeferDamageUntilActionPoint(attacker, Damage(10, 22));
    EXPECT_EQ(target->GetAttachedDamageCount(), 1u);
    // The motion makes the action point pending; the next motion announces it.
    attacker->PlayAction(target, 0, 4, 0, 100, false);
    EXPECT_TRUE(attacker->IsActionPointPending());
    EXPECT_EQ(Lines("damage"), Lines_{});
    // This second motion stands in for the sprite's event: starting it announces the point the
    // first one left pending, and the target then shows its damage.
    attacker->PlayMotion(1, 100);
    EXPECT_EQ(Lines("damage"), Lines_{"damage 22"});
    EXPECT_EQ(target->GetAttachedDamageCount(), 0u);
    // Damage at the hit does not make it pending.
    attacker->PlayAction(target, LivingObject::kDamageAtHit, 4, 0, 100, false);
    EXPECT_FALSE(attacker->IsActionPointPending());
}

TEST_F(Fights, AnAttackerGoingDropsOnlyItsOwnWaitingDamage) {
    StubLiving* first = Stub(10);
    StubLiving* second = Stub(11, 19);
    MonsterObject* target = Monster(20);
    target->DeferDamageUntilActionPoint(first, Damage(10, 11));
    target->DeferDamageUntilActionPoint(second, Damage(11, 22));
    // The damage of 11 waits for this attacker, whose action point can no longer come. It must be
    // dropped without being shown, while the 22 from the other attacker stays.
    map_->RemoveObject(first);
    Run(20);
    EXPECT_EQ(target->GetAttachedDamageCount(), 1u);
    second->PlayAction(target, 0, 4, 0, 100, false);
    second->PlayMotion(1, 100);
    // One line only: had the 11 been shown when its attacker went, it would still be in the trace.
    EXPECT_EQ(Lines("damage"), Lines_{"damage 22"});
}

TEST_F(Fights, DamageAtTheHitShowsAtTheRunnersHitAndNotWhenItEndsWithout) {
    MonsterObject* target = Monster(20);
    StubLiving* caster = Stub(10);
    // The projectile marks its hit at the end of its 600 ms flight.
    EffectRunner* flight = new EffectRunner(target, nullptr, worldgen::kProjectileEffect, false);
    // This runner plays on the target and is left to finish, so the 33 is the damage that must
    // appear.
    target->DeferDamageUntilHit(flight, Damage(10, 33));
    // A projectile whose caster goes ends without a hit.
    EffectRunner* projectile = new EffectRunner(caster, nullptr, worldgen::kProjectileEffect, false);
    target->DeferDamageUntilHit(projectile, Damage(10, 44));
    EXPECT_EQ(target->GetAttachedDamageCount(), 2u);
    // Ends the second runner before its hit, which drops the 44 and takes the count from 2 to 1.
    map_->RemoveObject(caster);
    Run(20);
    EXPECT_EQ(target->GetAttachedDamageCount(), 1u);
    Run(500);
    // At 520 ms the 600 ms flight is still under way. The empty trace also shows that the 44 was
    // dropped silently.
    EXPECT_EQ(Lines("damage"), Lines_{});
    // Brings the clock to 720 ms, past the hit at 600.
    Run(200);
    EXPECT_EQ(Lines("damage"), Lines_{"damage 33"});
    EXPECT_EQ(target->GetAttachedDamageCount(), 0u);
}

TEST_F(Fights, APendingEffectFiresAtTheActionPointAndItsDamageWaitsForTheHit) {
    StubLiving* caster = Stub(10, 17);
    MonsterObject* target = Monster(20, 22);
    // With kDamageAtHit the damage outlives the firing and waits for the runner's hit; without it,
    // firing leaves nothing attached to the target.
    const uint8_t atHit = LivingObject::kHasHitBlock | LivingObject::kDamageAtHit;
    caster->SetPendingEffect(target, Damage(10, 44, atHit, worldgen::kProjectileEffect));
    // A second held effect replaces the first, so 55 is shown at the end and 44 is not.
    caster->SetPendingEffect(target, Damage(10, 55, atHit, worldgen::kProjectileEffect));
    caster->FirePendingEffect();
    EXPECT_FALSE(caster->HasPendingEffect());
    ASSERT_NE(caster->GetCurrentRunner(), nullptr);
    EXPECT_EQ(caster->GetCurrentRunner()->GetOwner(), caster) << "a directed effect flies from the caster";
    EXPECT_EQ(caster->GetCurrentRunner()->GetTarget(), target);
    // Firing has handed the message from the caster to the target, where it waits for the new
    // runner.
    EXPECT_EQ(target->GetAttachedDamageCount(), 1u);
    Run(300);
    EXPECT_EQ(Lines("damage"), Lines_{});
    // 1000 ms in all, well past the 600 ms flight, so the hit has come and the runner has ended.
    Run(700);
    EXPECT_EQ(Lines("damage"), Lines_{"damage 55"});
    EXPECT_EQ(caster->GetCurrentRunner(), nullptr) << "forgotten when it ended";

    // Without damage at the hit the message goes with the firing; undirected effects play on
    // the target.
    caster->SetPendingEffect(target, Damage(10, 66, LivingObject::kHasHitBlock, worldgen::kHitSparkEffect));
    caster->FirePendingEffect();
    EXPECT_EQ(caster->GetCurrentRunner()->GetOwner(), target);
    // The 66 was not meant for the hit, so it is attached to nothing.
    EXPECT_EQ(target->GetAttachedDamageCount(), 0u);
}

TEST_F(Fights, DisposingShowsNothingAndLetsGoOfEverything) {
    StubLiving* attacker = Stub(10);
    MonsterObject* target = Monster(20);
    StubLiving* other = Stub(11, 22);
    // The target gets one of each thing it can hold: damage waiting for an action point, damage
    // waiting for a hit, and a held effect aimed at another object.
    target->DeferDamageUntilActionPoint(attacker, Damage(10, 11));
    target->DeferDamageUntilHit(new EffectRunner(target, nullptr, worldgen::kCountedLoopEffect, false),
                                Damage(10, 22));
    target->SetPendingEffect(other, Damage(20, 33, 1, worldgen::kSparkEffect));
    map_->RemoveObject(target);
    // Brings on the very action point the removed target was waiting for. A link left behind would
    // be followed now.
    attacker->PlayAction(other, 0, 4, 0, 100, false);
    attacker->PlayMotion(1, 100);
    // Long enough for a runner that had been left behind to reach a hit and show the 22.
    Run(1000);
    EXPECT_EQ(Lines("damage"), Lines_{});
}

// Mutual combat: B holds an effect aimed at A while B's damage waits for A's action point. A's
// action point settles the damage but must leave B watching A as its pending target: A then
// goes, and B's action point starts nothing.
TEST_F(Fights, ThePendingTargetStaysWatchedAfterItsActionPointShowedDamage) {
    MonsterObject* a = Monster(20);
    MonsterObject* b = Monster(21, 18);
    b->SetPendingEffect(a, Damage(21, 11, 1, worldgen::kSparkEffect));
    // Now b watches a for two reasons, the held effect's target and the waiting damage.
    b->DeferDamageUntilActionPoint(a, Damage(20, 22));
    a->PlayAction(b, 0, 4, 0, 100, false);
    // Announces a's action point, which settles the damage. Only that one reason to watch may end
    // with it.
    a->PlayMotion(1, 100);
    EXPECT_EQ(Lines("damage"), Lines_{"damage 22"});
    EXPECT_TRUE(b->HasPendingEffect());
    map_->RemoveObject(a);
    Run(20);
    // Works only if b still heard a go; otherwise b would keep an effect aimed at a removed
    // object.
    EXPECT_FALSE(b->HasPendingEffect());
    b->FirePendingEffect();
    EXPECT_EQ(Lines("effect started"), Lines_{});
}

TEST_F(Fights, LastingEffectsReplaceEachOther) {
    StubLiving* object = Stub(10);
    object->SetLastingEffect(worldgen::kAuraEffect);
    Run(100);
    // The same effect again is not skipped: the running one ends and a new one starts, in that
    // order. Setting 0 afterwards only ends it.
    object->SetLastingEffect(worldgen::kAuraEffect);
    Run(100);
    object->SetLastingEffect(0);
    Run(100);
    const std::string aura = std::to_string(worldgen::kAuraEffect);
    EXPECT_EQ(Lines("effect"), (Lines_{"effect started " + aura, "effect ended " + aura, "effect started " + aura,
                                       "effect ended " + aura}));
}

// The sprites' event codes, on a monster and a character alike: the strike's 20000 is the action
// point; 20000 + 5 is the action point and effect 4; a plain 7 starts effect 7 while an action
// point is outstanding; a character reaches the action point of a plain code at the action's
// end, a monster does not.
TEST_F(Fights, EventCodesOfTheSprites) {
    // The two point counts differ only for the plain code 51, where the character reaches its
    // action point at the action's end and the monster does not.
    struct Case {
        const char* what;
        uint8_t motion;
        uint32_t flags;
        int monsterPoints;
        int humanPoints;
        Lines_ effects;
    } cases[] = {
        {"strike", 4, 0, 1, 1, {}},
        {"cast at the point", 50, 0, 1, 1, {"effect started 4"}},
        {"plain code", 51, 0, 0, 1, {"effect started 7"}},
        {"plain code, no point outstanding", 51, LivingObject::kDamageAtHit, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MonsterObject* monster = Monster(30);
        HumanObject* human = Human(31);
        StubLiving* target = Stub(32, 23);
        // The casts give both pointers one type, which the braced list needs.
        for (LivingObject* actor : {static_cast<LivingObject*>(monster), static_cast<LivingObject*>(human)}) {
            ActionPoints points;
            points.Watch(actor);
            // Drops the other actor's lines, so each actor is compared with the expected effects
            // on its own.
            UITrace::Take();
            // Null even though starting an effect is allowed, because the effect number passed is
            // 0. The effects in the table come from the sprite's event codes.
            EXPECT_EQ(actor->PlayAction(target, c.flags, c.motion, 0, 100, true), nullptr);
            Run(800);
            EXPECT_EQ(points.heard, actor == monster ? c.monsterPoints : c.humanPoints);
            EXPECT_EQ(Lines("effect started"), c.effects);
            // The observer lives on the stack and the actor outlives it, so it must be detached
            // before the loop body ends.
            actor->Detach(&points, 0, 1);
        }
        // The next case uses ids 30 to 32 again, so these objects have to go first.
        for (GameObject* object : {static_cast<GameObject*>(monster), static_cast<GameObject*>(human),
                                   static_cast<GameObject*>(target)})
            map_->RemoveObject(object);
        Run(20);
    }
}

TEST_F(Fights, AHeldEffectFiresAtTheStrikesActionPoint) {
    HumanObject* caster = Human(31);
    MonsterObject* target = Monster(20);
    caster->SetPendingEffect(target, Damage(31, 77, LivingObject::kHasHitBlock, worldgen::kSparkEffect));
    // Passes no effect of its own, so the held one survives the call and waits for the strike.
    caster->PlayAction(target, 0, 4, 0, 100, false);
    EXPECT_EQ(Lines("effect started"), Lines_{});
    // The strike lands on element 2 of 120 ms each.
    Run(300);
    // 300 ms is past two elements of 120 ms each, 240 ms, so the strike has landed.
    EXPECT_FALSE(caster->HasPendingEffect());
    EXPECT_EQ(Lines("effect started"), Lines_{"effect started 0"});
}

TEST_F(Fights, ActionsStartTheirEffectDirectedOrOnTheTarget) {
    StubLiving* caster = Stub(10);
    StubLiving* target = Stub(11, 22);
    caster->SetPendingEffect(target, Damage(10, 1, 1, worldgen::kSparkEffect));
    // A directed effect belongs to the caster and flies to the target. Starting it also drops the
    // spark held since the line above.
    EffectRunner* flying = caster->PlayAction(target, 0, 0, worldgen::kProjectileEffect, 100, true);
    ASSERT_NE(flying, nullptr);
    EXPECT_EQ(flying->GetOwner(), caster);
    EXPECT_FALSE(caster->HasPendingEffect()) << "a new effect drops the held one";
    EffectRunner* spark = caster->PlayAction(target, 0, 0, worldgen::kHitSparkEffect, 100, true);
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->GetOwner(), target);
    // The last argument decides whether an effect starts: the same call with true gave a runner.
    EXPECT_EQ(caster->PlayAction(target, 0, 0, worldgen::kHitSparkEffect, 100, false), nullptr);
    EXPECT_EQ(caster->PlayAction(target, 0, 0, 0, 100, true), nullptr) << "effect 0 is none";
    const Point tile = Tile(23, 17);
    EffectRunner* toTile = caster->PlayActionOnTile(&tile, 0, 4, worldgen::kProjectileEffect, 100, true);
    ASSERT_NE(toTile, nullptr);
    EXPECT_EQ(toTile->GetOwner(), caster);
    EXPECT_FALSE(caster->IsActionPointPending()) << "actions on tiles have no action point";
    // An undirected effect on a tile has no object to play on, so its runner has no owner, unlike
    // the directed one above.
    EffectRunner* atTile = caster->PlayActionOnTile(&tile, 0, 0, worldgen::kHitSparkEffect, 100, true);
    ASSERT_NE(atTile, nullptr);
    EXPECT_EQ(atTile->GetOwner(), nullptr);
    // Runners end by themselves; a test lets them.
    Run(2000);
}

TEST_F(Fights, MonsterMotionsAndTheEndOfACast) {
    MonsterObject* monster = Monster(20);
    monster->PlayMotion(12, 100);
    // The action number is a base for the motion plus the facing: 88 for motion 12 and 392 for
    // motion 50, each plus 2.
    EXPECT_EQ(monster->GetPlayingAction(), 88 + 2);
    monster->EndAction();
    EXPECT_EQ(monster->GetPlayingAction(), 88 + 2) << "not a cast";
    monster->PlayMotion(50, 100);
    EXPECT_EQ(monster->GetPlayingAction(), 392 + 2);
    // EndAction stops only a cast: motion 50 ends here, while motion 12 went on playing after the
    // same call.
    monster->EndAction();
    EXPECT_EQ(monster->GetPlayingAction(), LivingObject::kNoAction);
}

TEST_F(Fights, MonstersStartTheirLastingEffect) {
    MonsterLook look;
    look.imageCode = kBeetle;
    // The look carries both a flag and an effect number; the constructor's look is enough, with no
    // call to SetLastingEffect.
    look.flags = MonsterLook::kLastingEffect;
    look.lastingEffect = worldgen::kAuraEffect;
    map_->AddObject(new MonsterObject(1, 255, look, 2, 40, u"", 21, 16, 100));
    Run(10);
    EXPECT_EQ(Lines("effect started"), Lines_{"effect started " + std::to_string(worldgen::kAuraEffect)});
}

TEST_F(Fights, ACharactersLookCarriesItsLastingEffect) {
    HumanLook look;
    look.flags = HumanLook::kLastingEffect;
    look.lastingEffect = worldgen::kAuraEffect;
    HumanObject* human = Human(45, look);
    Run(10);
    const std::string aura = std::to_string(worldgen::kAuraEffect), loop = std::to_string(worldgen::kCountedLoopEffect);
    EXPECT_EQ(Lines("effect"), Lines_{"effect started " + aura});
    look.lastingEffect = worldgen::kCountedLoopEffect;
    // The swap happens inside the call, old effect out before new effect in, with no clock step
    // between.
    human->SetAppearance(look);
    EXPECT_EQ(Lines("effect"), (Lines_{"effect ended " + aura, "effect started " + loop}));
    human->SetAppearance(look);
    EXPECT_EQ(Lines("effect"), Lines_{}) << "the same look changes nothing";
    // Clears the flag but leaves the number set: the flag decides whether there is an effect.
    look.flags = 0;
    human->SetAppearance(look);
    EXPECT_EQ(Lines("effect"), Lines_{"effect ended " + loop});
}

TEST_F(Fights, CharacterMotions) {
    HumanLook restricted;
    restricted.flags = HumanLook::kRestricted;
    // An emotion is held apart from the playing action, so no row expects both. The restricted
    // look blocks motion 3 and the emotion but lets 82 through.
    struct Case {
        const char* what;
        HumanLook look;
        uint8_t motion;
        bool plays;
        bool emotion;
    } cases[] = {
        {"a strike", HumanLook{}, 4, true, false},
        {"restricted: motion 3", restricted, 3, false, false},
        {"restricted: motion 82", restricted, 82, true, false},
        {"an emotion", HumanLook{}, 85, false, true},
        {"restricted: no emotion", restricted, 85, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HumanObject* human = Human(50, c.look);
        human->PlayMotion(c.motion, 100);
        EXPECT_EQ(human->GetPlayingAction() != LivingObject::kNoAction, c.plays);
        EXPECT_EQ(human->IsEmotionPending(), c.emotion);
        if (c.emotion) {
            // The emotion is the motion less 80: 85 gives 5 here, and 86 gives 6 in the drawing
            // test.
            EXPECT_EQ(human->GetEmotion(), 5u);
            EXPECT_EQ(human->GetEmotionFrames(), 8u);
        }
        map_->RemoveObject(human);
        Run(20);
    }
    // While walking motions are ignored.
    HumanObject* walker = Human(51);
    // Puts the character into a walking action, facing 2, directly on the animation; the strike
    // asked for next must leave it untouched.
    walker->GetAnimation()->PlayAction(16 + 2, 100);
    walker->PlayMotion(4, 100);
    EXPECT_EQ(walker->GetPlayingAction(), 16 + 2);
}

// An emotion is drawn for eight frames while the character faces 2, 4 or 5 and stands; facing
// elsewhere it is drawn once as the plain body and dropped.
TEST_F(Fights, EmotionsAreDrawnForEightFramesFacingTheViewer) {
    Canvas canvas(120, 120);
    canvas.Create(0);
    Canvas* previous = Canvas::SetCurrent(&canvas);
    struct Case {
        uint32_t direction;
        // The state after each draw: still pending after seven draws and gone after the eighth.
        // Facing 0, the first draw already drops it.
        std::vector<bool> pending;
    } cases[] = {
        {2, {true, true, true, true, true, true, true, false}},
        {5, {true, true, true, true, true, true, true, false}},
        {0, {false}},
    };
    for (const Case& c : cases) {
        HumanObject* human = Human(60);
        human->SetDirection(c.direction);
        human->PlayMotion(86, 100);
        ASSERT_EQ(human->GetEmotion(), 6u);
        std::vector<bool> pending;
        for (size_t i = 0; i < c.pending.size(); ++i) {
            // Each draw uses up one frame. The clock stands still in this loop, so the count
            // depends on draws and not on time.
            human->Draw(0, 0);
            pending.push_back(human->IsEmotionPending());
        }
        EXPECT_EQ(pending, c.pending) << "facing " << c.direction;
        map_->RemoveObject(human);
        Run(20);
    }
    // The canvas is about to go out of scope and must not remain the current one.
    Canvas::SetCurrent(previous);
}

TEST_F(Fights, ThePauseBeforeTheIdlePose) {
    HumanObject* human = Human(50);
    // Any state other than the idle 2 would do; it makes the switch to standing visible.
    human->GetAnimation()->SetState(5);
    human->PauseBeforeIdle(1, 500);
    // Looks on both sides of the 500 ms pause: at 490 ms nothing has changed, at 510 ms the idle
    // pose is set.
    Run(490);
    EXPECT_EQ(human->GetAnimation()->GetState(), 5);
    Run(20);
    EXPECT_EQ(human->GetAnimation()->GetState(), 2) << "standing, facing 2";
    human->GetAnimation()->SetState(5);
    human->PauseBeforeIdle(1, 500);
    // Stopping this timer cancels the pause as well: 600 ms later the state is still 5.
    human->StopEmotionTimer();
    Run(600);
    EXPECT_EQ(human->GetAnimation()->GetState(), 5);
}

TEST(JobEmblem, ByJobAndGrade) {
    constexpr uint16_t kNone = HumanObject::kNoEmblem;
    // For grades above 0, jobs 1 to 7 use state job - 1. Job 1 changes frame every ten grades,
    // (grade - 1) / 10: grade 10 gives 0, 11 gives 1 and 99 gives 9. Below 0 the job does not
    // matter: state 7, with frame 0 down to -30, 1 down to -60 and 2 from there on. Grade 0 has no
    // emblem.
    struct Case {
        uint8_t job;
        int8_t grade;
        uint16_t state, frame;
    } cases[] = {
        {0, 50, kNone, kNone}, {1, 0, kNone, kNone}, {1, 1, 0, 0},       {1, 10, 0, 0},       {1, 11, 0, 1},
        {1, 99, 0, 9},         {2, 100, 1, 8},       {2, 127, 1, 8},     {3, 95, 2, 7},       {3, 98, 2, 7},
        {4, 91, 3, 8},         {5, 45, 4, 3},        {6, 35, 5, 1},      {7, 99, 6, 7},       {8, 50, kNone, kNone},
        {9, -1, 7, 0},         {1, -30, 7, 0},       {1, -31, 7, 1},     {1, -60, 7, 1},      {1, -61, 7, 2},
        {1, -128, 7, 2},
        // Past the last emblem of jobs 1, 4 and 5: the job's state, no frame.
        {1, 100, 0, kNone},    {4, 127, 3, kNone},   {5, 100, 4, kNone},
    };
    for (const Case& c : cases) {
        // Set to 1 so that outputs left unwritten are noticed: job 1 at grade 1, for one, must
        // come back as 0 and 0.
        uint16_t state = 1, frame = 1;
        HumanObject::GetJobEmblem(c.job, c.grade, state, frame);
        // The casts make the failure message print numbers; 8-bit values would be printed as
        // characters.
        EXPECT_EQ(state, c.state) << int(c.job) << " " << int(c.grade);
        EXPECT_EQ(frame, c.frame) << int(c.job) << " " << int(c.grade);
    }
}

TEST(Running, ArmedAndNotJobFive) {
    HumanLook look;
    // A default look counts as unarmed. Giving it a weapon is enough to run, and job 5 then takes
    // that away although the weapon is still set.
    EXPECT_FALSE(HumanObject(look, 0, 0, 0, 0, 1, u"", 100, 1, 1).IsRunning());
    look.weapon = 1;
    EXPECT_TRUE(HumanObject(look, 0, 0, 0, 0, 1, u"", 100, 1, 1).IsRunning());
    look.job = 5;
    EXPECT_FALSE(HumanObject(look, 0, 0, 0, 0, 1, u"", 100, 1, 1).IsRunning());
}
