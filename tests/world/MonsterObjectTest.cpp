// Monsters over the generated test world's monster sprites: which codes draw, the walk step and
// the rest that follows it on the pane manager's clock, a step cut off, the pulse of a hidden
// monster, what a hidden monster shows, and the target blink.
#include "world/MonsterObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/PaneManLink.h"
#include "graphics/Canvas.h"
#include "graphics/PixelMode.h"
#include "graphics/YPFState.h"
#include "tests/world/MapScreenFixture.h"
#include "tools/worldgen/lib/CharacterContent.h"
#include "world/Locator.h"
#include "world/TilePixels.h"

namespace monsterobjecttest {

namespace {

// The beetle: a white shell 10 pixels above its ground point.
const uint16_t kShell = PixelPack(240, 240, 240);
// Where the tests stand their monsters: inside the view of the map entered.
constexpr int32_t kX = 20, kY = 16;

// With the defaults the look is that of a plainly visible monster; the tests add flags and
// visibility bits only where hiding matters.
MonsterLook LookOf(uint16_t code, uint32_t flags = 0, uint8_t visibility = 0) {
    MonsterLook look;
    look.imageCode = code;
    look.flags = flags;
    look.visibility = visibility;
    return look;
}

}  // namespace

// Enters map 1 with the player on the tile where the tests put their monsters, so that they stand
// in view. Monsters from Make belong to the test, which disposes of each one before its pointer
// goes.
class Monsters : public MapScreen {
protected:
    Monsters() { EnterMap(1, Tile(kX, kY)); }
    ~Monsters() override {
        if (canvas_) Canvas::SetCurrent(previous_);
    }
    std::unique_ptr<MonsterObject> Make(const MonsterLook& look, uint32_t direction = 1, uint32_t id = 70,
                                        uint16_t speed = 100) {
        return std::make_unique<MonsterObject>(1, 255, look, direction, id, u"beetle", kX, kY, speed);
    }
    // Moves the clock in small steps, as frames would.
    void Run(uint32_t ms) {
        // The time is rounded up to a multiple of 10: Run(25) would advance 30 ms. Limits checked
        // with Run must therefore be multiples of 10 themselves.
        for (uint32_t i = 0; i < ms; i += 10) Advance(10);
    }
    // Draws the monster (and its shadow first when asked) with its ground point at canvas (60, 100).
    void DrawOn(MonsterObject& monster, uint16_t background, bool shadow = false) {
        canvas_ = std::make_unique<Canvas>(120, 120);
        canvas_->Create(0);
        previous_ = Canvas::SetCurrent(canvas_.get());
        // Rows are stepped by the canvas's stride, which need not equal its width of 120.
        for (int32_t y = 0; y < 120; ++y)
            for (int32_t x = 0; x < 120; ++x) canvas_->GetPixels()[y * canvas_->GetStride() + x] = background;
        Point at;
        // The position is in map pixels. Subtracting it from (60, 100) gives the offset that
        // brings the ground point there, wherever on the map the monster stands. Points and draw
        // offsets take y before x.
        monster.GetPosition(at);
        // The shadow goes first so that the body covers it where they overlap.
        if (shadow) monster.DrawShadow(100 - at.y, 60 - at.x);
        monster.Draw(100 - at.y, 60 - at.x);
    }
    // The pixel at (x, y) from the ground point.
    uint16_t At(int x, int y) const { return canvas_->GetPixels()[(100 + y) * canvas_->GetStride() + 60 + x]; }

    std::unique_ptr<Canvas> canvas_;
    Canvas* previous_ = nullptr;
};

TEST_F(Monsters, OnlyCodesOfTheMonsterRangeDraw) {
    // Ten codes share an image group: 16384 is the first code, giving group 214 and index 0, and
    // 15 codes on is 1 * 10 + 5, giving group 215 and index 5.
    EXPECT_EQ(MonsterObject::ImageGroup(16384), 214);
    EXPECT_EQ(MonsterObject::ImageIndex(16384), 0);
    EXPECT_EQ(MonsterObject::ImageGroup(16384 + 15), 215);
    EXPECT_EQ(MonsterObject::ImageIndex(16384 + 15), 5);
    struct Case {
        uint16_t code;
        // 16383 lies just below the first monster code and 16644 is 260 past it; neither may draw,
        // nor may the two ends of the 16-bit range.
        bool draws;
    } cases[] = {{16384, true}, {kBeetle, true}, {16395, true}, {16383, false}, {16644, false}, {0, false}, {65535, false}};
    for (const Case& c : cases) {
        auto monster = Make(LookOf(c.code));
        DrawOn(*monster, 0);
        bool drawn = false;
        // Looks at every second pixel above the ground point. The background is 0, so another
        // value there means that something was drawn.
        for (int y = -60; y < 0 && !drawn; y += 2)
            for (int x = -30; x < 30 && !drawn; x += 2) drawn = At(x, y) != 0;
        EXPECT_EQ(drawn, c.draws) << c.code;
        Rect bounds;
        monster->GetBounds(bounds);
        // A code that does not draw leaves empty bounds and null for image and frame data, so
        // callers have to allow for null.
        EXPECT_EQ(Rect::IsEmpty(bounds), !c.draws) << c.code;
        EXPECT_EQ(monster->GetCurrentImage() != nullptr, c.draws) << c.code;
        EXPECT_EQ(monster->GetFrameData() != nullptr, c.draws) << c.code;
        Point label;
        monster->GetLabelPosition(label);
        // With a sprite the label sits 58 pixels above the ground point; without one it falls back
        // to the ground point itself.
        EXPECT_EQ(label, (Point{TileToPixelY(kY) + (c.draws ? -58 : 0), TileToPixelX(kX)})) << c.code;
        monster->Dispose();
    }
}

TEST_F(Monsters, AFinishedStepRestsInThePoseOfItsWalkKindThenStandsAgain) {
    // At speed 100 a step plays two elements of the walk action, so it lasts twice the length of
    // one.
    const uint32_t stepMs = 2 * worldgen::kMonsterElemMs;
    struct Case {
        uint32_t walkKind;
        // The rest state is a base for the walk kind plus the direction, here 1: bases 32, 48 and
        // 64 give 33, 49 and 65 for kinds 0 to 2, and kinds 3 to 5 repeat them. Kind 9 has no pose
        // of its own and gets state 1.
        uint16_t rest;
    } cases[] = {{0, 33}, {1, 49}, {2, 65}, {3, 33}, {4, 49}, {5, 65}, {9, 1}};
    for (const Case& c : cases) {
        auto monster = Make(LookOf(kBeetle), 1);
        // Standing follows the same pattern with base 8: 8 + 1 = 9 for direction 1.
        EXPECT_EQ(monster->GetAnimation()->GetState(), 9);
        // The step splits the monster's place for a while: the tile changes at once, but the
        // position stays on the old tile until the action has carried the sprite over.
        monster->WalkStep(c.walkKind);
        Point tile, at;
        monster->GetTile(tile);
        monster->GetPosition(at);
        EXPECT_EQ(tile, Tile(kX + 1, kY)) << "the tile moves at once";
        EXPECT_EQ(at, (Point{TileToPixelY(kY), TileToPixelX(kX)})) << "the sprite is carried by the action";
        // The walk action is 40 plus the direction, so 41 here.
        EXPECT_EQ(monster->GetPlayingAction(), 41);
        // Stops 10 ms short of the end and then takes the last 10 ms alone, so that the step ends
        // neither early nor late.
        Run(stepMs - 10);
        EXPECT_EQ(monster->GetPlayingAction(), 41) << "kind " << c.walkKind;
        Run(10);
        EXPECT_EQ(monster->GetPlayingAction(), LivingObject::kNoAction) << "kind " << c.walkKind;
        EXPECT_EQ(monster->GetAnimation()->GetState(), c.rest) << "kind " << c.walkKind;
        // The sprite's rest states hold the step pose; state 1 stands.
        EXPECT_EQ(monster->GetAnimation()->GetFrame(), c.walkKind == 9 ? 2 : 3) << "kind " << c.walkKind;
        monster->GetPosition(at);
        EXPECT_EQ(at, (Point{TileToPixelY(kY), TileToPixelX(kX + 1)})) << "on the new tile";
        // The rest is timed from the end of the step, and its end is pinned to the last 10 ms in
        // the same way.
        Run(MonsterObject::kRestMs - 10);
        EXPECT_EQ(monster->GetAnimation()->GetState(), c.rest) << "kind " << c.walkKind;
        Run(10);
        EXPECT_EQ(monster->GetAnimation()->GetState(), 9) << "kind " << c.walkKind << ": standing again";
        monster->Dispose();
    }
}

TEST_F(Monsters, TheStepKeepsTheMonstersSpeed) {
    auto slow = Make(LookOf(kBeetle), 2, 70, 200);
    slow->WalkStep(0);
    // The step has two elements, each stretched to twice its length by speed 200, so it lasts four
    // element lengths.
    Run(2 * 2 * worldgen::kMonsterElemMs - 10);
    EXPECT_EQ(slow->GetPlayingAction(), 42) << "at 200 percent the step takes twice as long";
    Run(10);
    // The pose is still the one of walk kind 0, now for direction 2: 32 + 2 = 34.
    EXPECT_EQ(slow->GetAnimation()->GetState(), 34);
    slow->Dispose();
}

TEST_F(Monsters, AStepCutOffSnapsToItsTileWithoutResting) {
    // A new direction cuts the step: the monster stands on its new tile, no rest follows.
    auto turned = Make(LookOf(kBeetle), 1);
    turned->WalkStep(0);
    // The step is still under way after 100 ms, so the turn really interrupts it.
    Run(100);
    turned->SetDirection(2);
    Point at;
    turned->GetPosition(at);
    // The position jumps to the tile that the step had already claimed; it does not go back to the
    // old one.
    EXPECT_EQ(at, (Point{TileToPixelY(kY), TileToPixelX(kX + 1)}));
    // Standing in the new direction: 8 + 2 = 10. With no rest timer pending, the state must hold
    // through the second that follows.
    EXPECT_EQ(turned->GetAnimation()->GetState(), 10);
    EXPECT_EQ(turned->GetPendingTimerCount(), 0) << "no rest timer";
    Run(1000);
    EXPECT_EQ(turned->GetAnimation()->GetState(), 10);

    // A new step cuts the step: the second one ends in its rest.
    auto hurried = Make(LookOf(kBeetle), 1);
    hurried->WalkStep(0);
    Run(100);
    // The second step starts from the tile the first one claimed, so the position snaps to kX + 1
    // while the tile already moves on to kX + 2.
    hurried->WalkStep(1);
    hurried->GetPosition(at);
    EXPECT_EQ(at, (Point{TileToPixelY(kY), TileToPixelX(kX + 1)}));
    Point tile;
    hurried->GetTile(tile);
    EXPECT_EQ(tile, Tile(kX + 2, kY));
    // The second step runs its full length from the moment it was given. It ends in the rest of
    // its own kind 1, 48 + 1 = 49, not in that of the step cut off.
    Run(2 * worldgen::kMonsterElemMs);
    EXPECT_EQ(hurried->GetAnimation()->GetState(), 49);
    hurried->GetPosition(at);
    EXPECT_EQ(at, (Point{TileToPixelY(kY), TileToPixelX(kX + 2)}));
    turned->Dispose();
    hurried->Dispose();
}

TEST_F(Monsters, AStepThatEndsOutsideTheViewRemovesTheMonster) {
    // The view of the entered map ends 10 columns right of the player's tile.
    auto* leaving = new MonsterObject(1, 255, LookOf(kBeetle), 1, 71, u"leaving", kX + 9, kY, 100);
    // The map takes the monster over. The test must not use this pointer once the step has ended
    // and looks for the monster by its id instead.
    map_->AddObject(leaving);
    leaving->WalkStep(0);
    Run(2 * worldgen::kMonsterElemMs);
    EXPECT_EQ(map_->GetObjects()->FindByID(71), nullptr) << "removed; the bin deletes it";
}

TEST_F(Monsters, AHiddenPulsingMonsterRisesTo31AndFallsTo10EveryFortyMilliseconds) {
    // Three monsters share the clock, but only the first meets both conditions: it is hidden, and
    // its pulsing bit comes without the transparent one.
    auto pulsing = Make(LookOf(kBeetle, MonsterLook::kHidden, MonsterObject::kPulsing));
    auto transparent =
        Make(LookOf(kBeetle, MonsterLook::kHidden, MonsterObject::kPulsing | MonsterObject::kTransparent));
    auto shown = Make(LookOf(kBeetle, 0, MonsterObject::kPulsing));
    std::vector<int> levels;
    // 70 steps are enough for one climb, one fall and a second climb up to its top.
    for (int i = 0; i < 70; ++i) {
        Advance(MonsterObject::kPulseStepMs);
        levels.push_back(pulsing->GetPulseLevel());
    }
    // The first step falls from the starting level, then it climbs.
    EXPECT_EQ(levels[0], 9);
    // From 10 the level climbs one a step: 21 steps after levels[1] it is 10 + 21 = 31 at
    // levels[22]. It falls back to 10 at levels[43] and is at 31 again at levels[64], so a full
    // round takes 42 steps.
    EXPECT_EQ(levels[1], 10);
    EXPECT_EQ(levels[22], 31);
    EXPECT_EQ(levels[23], 30);
    EXPECT_EQ(levels[43], 10);
    EXPECT_EQ(levels[44], 11);
    EXPECT_EQ(levels[64], 31);
    // The level stays at 10, the value it starts with, because no timer was ever set for this
    // monster.
    EXPECT_EQ(transparent->GetPulseLevel(), 10) << "a fully transparent monster does not pulse";
    EXPECT_EQ(transparent->GetPendingTimerCount(), 0);
    EXPECT_EQ(shown->GetPendingTimerCount(), 0) << "only a hidden monster pulses";
    pulsing->Dispose();
    Advance(MonsterObject::kPulseStepMs);
    EXPECT_EQ(pulsing->GetPulseLevel(), levels.back()) << "disposed, its timers are gone";
    transparent->Dispose();
    shown->Dispose();
}

TEST_F(Monsters, HiddenMonstersAreTranslucentUnpickableAndCastNoShadow) {
    // Drawn on white: the shadow darkens the ground beside the body, the shell shows at (0, -10).
    const uint16_t white = 0xFFFF;
    struct Case {
        const char* what;
        uint32_t flags;
        uint8_t visibility;
        // 16 steps bring the level to 24: the first drops it from 10 to 9, the second brings it
        // back to 10, and the other 14 climb one each.
        uint32_t pulseSteps;
        bool pickable;
    } cases[] = {
        {"shown", 0, 0, 0, true},
        {"hidden", MonsterLook::kHidden, 0, 0, false},
        {"hidden, revealed", MonsterLook::kHidden, MonsterObject::kRevealed, 0, true},
        {"hidden, transparent", MonsterLook::kHidden, MonsterObject::kTransparent, 0, false},
        {"hidden, transparent and pulsing", MonsterLook::kHidden, MonsterObject::kTransparent | MonsterObject::kPulsing,
         0, false},
        {"hidden, pulsing a while", MonsterLook::kHidden, MonsterObject::kPulsing, 16, false},
    };
    std::vector<uint16_t> shells, grounds;
    for (const Case& c : cases) {
        auto monster = Make(LookOf(kBeetle, c.flags, c.visibility));
        for (uint32_t i = 0; i < c.pulseSteps; ++i) Advance(MonsterObject::kPulseStepMs);
        EXPECT_EQ(monster->IsPickable(), c.pickable) << c.what;
        EXPECT_EQ(monster->IsHidden(), c.flags != 0) << c.what;
        // Drawn on black first, where a more translucent body gives a darker pixel. The second
        // drawing, on white, shows whether the ground was darkened.
        DrawOn(*monster, 0, false);
        shells.push_back(At(0, -10));
        DrawOn(*monster, white, true);
        // This pixel lies beside the body at the height of the ground point, so it can change only
        // through the shadow.
        grounds.push_back(At(-18, 0));
        monster->Dispose();
    }
    EXPECT_EQ(shells[0], kShell);
    EXPECT_LT(grounds[0], white) << "shown, it casts a shadow";
    // Being revealed makes a hidden monster pickable again but does not give it back its shadow.
    for (size_t i = 1; i < std::size(cases); ++i) EXPECT_EQ(grounds[i], white) << cases[i].what << ": no shadow";
    const uint16_t faint = shells[1];
    EXPECT_NE(faint, 0);
    // The mask keeps the middle six bits of the pixel, its green part, so the comparisons weigh
    // one channel and not the packed value of three.
    EXPECT_LT(faint & 0x07E0, kShell & 0x07E0) << "translucent at 10";
    EXPECT_EQ(shells[2], faint) << "revealed, still translucent";
    EXPECT_LT(shells[3] & 0x07E0, faint & 0x07E0) << "transparent: level 0";
    EXPECT_EQ(shells[4], faint) << "the pulse bit wins over transparency, at the level it starts with";
    EXPECT_GT(shells[5] & 0x07E0, faint & 0x07E0) << "brighter as it pulses";
}

TEST_F(Monsters, TheTargetBlinksInPickingModesOneAndTwo) {
    struct Case {
        int32_t mode;
        bool targeted;
        bool blinks;
        // In modes 3 and 4 the phase is left as it was. That differs from mode 0 and from a
        // monster that is not the target, where the next draw clears it.
        bool keepsBlink;
    } cases[] = {
        {1, true, true, false}, {2, true, true, false}, {0, true, false, false},
        {3, true, false, true}, {4, true, false, true}, {1, false, false, false},
    };
    for (const Case& c : cases) {
        auto monster = Make(LookOf(kBeetle));
        // A blink phase left on from an earlier picking mode.
        map_->SetTargetingMode(1);
        // 70 is the id that Make gives by default, so this monster is the target; 71 further down
        // belongs to no monster here.
        map_->SetTarget(70);
        now_ = 10000;
        DrawOn(*monster, 0);
        // The first draw in mode 1 must switch the phase on, or the rows below would have nothing
        // to keep or to clear.
        ASSERT_TRUE(monster->GetBlink());
        // A pixel on the edge of the sprite, taken while the outline is lit.
        const uint16_t lit = At(-15, -10);
        map_->SetTarget(c.targeted ? 70 : 71);
        map_->SetTargetingMode(c.mode);
        // Exactly 400 ms after the stamp the phase must still hold; one more millisecond flips it.
        // The limit is thus more than 400, not 400 itself.
        now_ += 400;
        DrawOn(*monster, 0);
        EXPECT_EQ(monster->GetBlink(), c.blinks || c.keepsBlink) << "mode " << c.mode << " within 400 ms";
        now_ += 1;
        DrawOn(*monster, 0);
        EXPECT_EQ(monster->GetBlink(), c.keepsBlink) << "mode " << c.mode << " after 400 ms";
        if (c.blinks) {
            // The flip stores the time of the draw that made it, so the next phase is counted from
            // there.
            EXPECT_EQ(monster->GetBlinkTime(), now_) << "stamped anew";
        }
        if (!c.keepsBlink) {
            EXPECT_NE(At(-15, -10), lit) << "mode " << c.mode << ": the edge is plain again";
        }
        monster->Dispose();
    }
}

TEST_F(Monsters, TheMonsterUnderThePointerIsHighlighted) {
    auto monster = Make(LookOf(kBeetle));
    DrawOn(*monster, 0);
    const uint16_t plain = At(-15, -10);
    Locator pointed;
    pointed.SetObject(monster.get());
    map_->SetLocator(&pointed);
    DrawOn(*monster, 0);
    // The same edge pixel must be brighter than without the pointer, again judged by the green
    // part alone.
    EXPECT_GT(At(-15, -10) & 0x07E0, plain & 0x07E0);
    // The locator is a local of this test, so the map is made to let go of it before it goes out
    // of scope.
    map_->SetLocator(nullptr);
    monster->Dispose();
}

// Of what lies under the pointer only an object shows (outlined, with its label): a change to or
// from one asks for a frame; a tile or a direction for another draws the same picture.
TEST_F(Monsters, OnlyAnObjectComingUnderThePointerOrLeavingItAsksForAFrame) {
    // Reaches the link's frame request through a derived class. Taking the request also clears it,
    // so a second call tells only of what came in between.
    struct FrameRequests : PaneManLink {
        static bool Take() { return TakeFrameRequest(); }
    };
    auto monster = Make(LookOf(kBeetle));
    auto other = Make(LookOf(kBeetle), 1, 71);
    Locator nothing, tile, tileBeside, direction, pointed, pointedOther;
    tile.SetTile(kX, kY);
    tileBeside.SetTile(kX + 1, kY);
    direction.SetDirection(3);
    pointed.SetObject(monster.get());
    pointedOther.SetObject(other.get());
    const struct {
        const char* what;
        const Locator* from;
        const Locator* to;
        bool asks;
    } cases[] = {
        {"nothing to a tile", &nothing, &tile, false},
        {"a tile to the next", &tile, &tileBeside, false},
        {"a tile to a direction", &tile, &direction, false},
        {"a tile to nothing", &tile, nullptr, false},
        {"a tile to a monster", &tile, &pointed, true},
        {"the same monster", &pointed, &pointed, false},
        {"a monster to another", &pointed, &pointedOther, true},
        {"a monster to a tile", &pointed, &tile, true},
        {"a monster to nothing", &pointed, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        map_->SetLocator(c.from);
        // Setting the starting locator may itself have asked for a frame. That request is thrown
        // away, so the check below sees just the change under test.
        FrameRequests::Take();
        map_->SetLocator(c.to);
        EXPECT_EQ(FrameRequests::Take(), c.asks);
    }
    map_->SetLocator(nullptr);
    monster->Dispose();
    other->Dispose();
}

TEST_F(Monsters, ADirectionOutsideTheCompassIsHarmless) {
    // The server's direction byte is taken as it comes: no state or step of the sprite matches
    // it, and the monster neither moves off its tile nor reads outside its sprite.
    for (uint32_t direction : {8u, 200u, 255u}) {
        auto monster = Make(LookOf(kBeetle), direction);
        monster->WalkStep(0);
        Point tile;
        monster->GetTile(tile);
        EXPECT_EQ(tile, Tile(kX, kY)) << direction;
        Run(1000);
        // Neither the drawing nor the label is compared with anything: with no matching state in
        // the sprite, both calls just have to return.
        DrawOn(*monster, 0, true);
        Point label;
        monster->GetLabelPosition(label);
        monster->Dispose();
    }
}

}  // namespace monsterobjecttest
