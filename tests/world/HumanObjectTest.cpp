// Characters standing in the world, over the generated test world's character sprites: their
// looks, poses, the pulse of a hidden character on the pane manager's clock, the target blink,
// and what they draw.
#include "world/HumanObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphics/Canvas.h"
#include "graphics/MapActionLink.h"
#include "graphics/PixelMode.h"
#include "graphics/YPFImages.h"
#include "graphics/YPFState.h"
#include "tests/world/MapScreenFixture.h"

namespace {

// Packed 16-bit colours of parts of the generated character sprite, compared directly with pixels
// read back from the canvas.
const uint16_t kShirt = PixelPack(236, 236, 236), kBelt = PixelPack(90, 60, 30), kBuckle = PixelPack(255, 220, 40);

HumanLook Plain() { return HumanLook{}; }

HumanLook Armed() {
    HumanLook look;
    look.weapon = 1;
    look.shield = 1;
    return look;
}

// Takes the body number as the server sends it. The local number is 16384 lower, so 16386 becomes
// body 2.
HumanLook MonsterForm(uint16_t sent) {
    HumanLook look;
    look.flags = HumanLook::kMonsterForm;
    look.body = sent;
    return look;
}

// With secondFlags 0 the character is drawn translucent at a steady level; the bits of secondFlags
// choose pulsing or full invisibility instead.
HumanLook Hidden(uint8_t secondFlags) {
    HumanLook look;
    look.flags = HumanLook::kHidden;
    look.secondFlags = secondFlags;
    return look;
}

// Records the action state that the character library resets.
class ActionStates : public MapActionLink {
public:
    void SetActionState(uint8_t state) override { states.push_back(state); }
    std::vector<uint8_t> states;
};

}  // namespace

TEST(HumanLookEquality, IdentityAndColoursWithTheirExceptions) {
    const Color red{255, 0, 0, 255}, blue{0, 0, 255, 255}, clearRed{255, 0, 0, 0}, clearBlue{0, 0, 255, 0};
    // Builds a look that differs from the default in its flags and in whatever the change sets, so
    // each row shows just the fields under test.
    auto with = [](uint32_t flags, auto change) {
        HumanLook look;
        look.flags = flags;
        change(look);
        return look;
    };
    // Some fields count only under a condition. The outline colour matters only with kOutlined and
    // the lasting effect only with kLastingEffect, while the second flags never matter. Two body
    // or outline colours with alpha 0 are equal whatever their other channels, but two such hair
    // colours are not.
    struct Case {
        const char* what;
        HumanLook a, b;
        bool equal;
    } cases[] = {
        {"the same", HumanLook{}, HumanLook{}, true},
        {"gender", HumanLook{}, with(0, [](HumanLook& l) { l.gender = 1; }), false},
        {"style", HumanLook{}, with(0, [](HumanLook& l) { l.style = 3; }), false},
        {"shield", HumanLook{}, with(0, [](HumanLook& l) { l.shield = 2; }), false},
        {"flags", HumanLook{}, with(HumanLook::kHidden, [](HumanLook&) {}), false},
        {"second flags", HumanLook{}, with(0, [](HumanLook& l) { l.secondFlags = 1; }), true},
        {"hair colour", with(0, [&](HumanLook& l) { l.hairColor = red; }), with(0, [&](HumanLook& l) { l.hairColor = blue; }), false},
        {"hair colours both clear", with(0, [&](HumanLook& l) { l.hairColor = clearRed; }),
         with(0, [&](HumanLook& l) { l.hairColor = clearBlue; }), false},
        {"body colour", with(0, [&](HumanLook& l) { l.bodyColor = red; }), with(0, [&](HumanLook& l) { l.bodyColor = blue; }), false},
        {"body colours both clear", with(0, [&](HumanLook& l) { l.bodyColor = clearRed; }),
         with(0, [&](HumanLook& l) { l.bodyColor = clearBlue; }), true},
        {"outline colour, not outlined", with(0, [&](HumanLook& l) { l.outlineColor = red; }),
         with(0, [&](HumanLook& l) { l.outlineColor = blue; }), true},
        {"outline colour, outlined", with(HumanLook::kOutlined, [&](HumanLook& l) { l.outlineColor = red; }),
         with(HumanLook::kOutlined, [&](HumanLook& l) { l.outlineColor = blue; }), false},
        {"outline colours both clear", with(HumanLook::kOutlined, [&](HumanLook& l) { l.outlineColor = clearRed; }),
         with(HumanLook::kOutlined, [&](HumanLook& l) { l.outlineColor = clearBlue; }), true},
        {"lasting effect, none", HumanLook{}, with(0, [](HumanLook& l) { l.lastingEffect = 9; }), true},
        {"lasting effect, lasting", with(HumanLook::kLastingEffect, [](HumanLook&) {}),
         with(HumanLook::kLastingEffect, [](HumanLook& l) { l.lastingEffect = 9; }), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HumanLook::LookEquals(c.a, c.b), c.equal) << c.what;
        // The comparison must not depend on which look comes first, as the conditions above could
        // be tested on one side only.
        EXPECT_EQ(HumanLook::LookEquals(c.b, c.a), c.equal) << c.what << ", swapped";
    }
}

class Characters : public MapScreen {
protected:
    ~Characters() override {
        if (canvas_) Canvas::SetCurrent(previous_);
    }
    // A character standing on tile (2, 3), at pixel (120, 112).
    std::unique_ptr<HumanObject> Make(const HumanLook& look, uint32_t direction = 2, uint32_t id = 50) {
        // The default id 50 is the one the blink test sets as the map's target. The character is
        // not added to the map here, so each test disposes of it before the pointer frees it.
        return std::make_unique<HumanObject>(look, 0, 0, 0, direction, id, u"someone", 100, 2, 3);
    }
    // Draws the character with its ground point at canvas (60, 100) on black.
    void DrawOnBlack(HumanObject& human) {
        canvas_ = std::make_unique<Canvas>(120, 120);
        canvas_->Create(0);
        previous_ = Canvas::SetCurrent(canvas_.get());
        // Draw takes the vertical shift first. The ground point at (120, 112) moves by -60 and -12
        // and lands on canvas (60, 100).
        human.Draw(100 - 112, 60 - 120);
    }
    // The pixel at (x, y) from the ground point.
    uint16_t At(int x, int y) const { return canvas_->GetPixels()[(100 + y) * canvas_->GetStride() + 60 + x]; }

    std::unique_ptr<Canvas> canvas_;
    Canvas* previous_ = nullptr;
};

TEST_F(Characters, StandingPoseAndWalkHalvesFollowTheLook) {
    HumanLook job5 = Armed();
    job5.job = 5;
    HumanLook alt = Armed();
    alt.flags = HumanLook::kAltStance;
    HumanLook monsterAlt = MonsterForm(16386);
    monsterAlt.flags |= HumanLook::kAltStance;
    // Every state here is a base plus the direction, which is 3. Standing has base 0 unarmed, 8
    // armed and 16 in the other stance, so an armed character gives 8 + 3 = 11. The walk halves
    // have bases 16 and 714 unarmed, 48 and 722 armed. Job 5 uses the unarmed bases even with a
    // weapon, and a monster form has one walk, base 40, for both halves.
    struct Case {
        const char* what;
        HumanLook look;
        uint16_t standing, first, second;
    } cases[] = {
        {"unarmed", Plain(), 3, 19, 717},
        {"armed", Armed(), 11, 51, 725},
        {"armed, job 5", job5, 3, 19, 717},
        {"other stance", alt, 19, 51, 725},
        {"monster form", MonsterForm(16386), 11, 43, 43},
        {"monster form, other stance", monsterAlt, 19, 43, 43},
    };
    for (const Case& c : cases) {
        auto human = Make(c.look, 3);
        ASSERT_NE(human->GetAnimation(), nullptr) << c.what;
        EXPECT_EQ(human->GetAnimation()->GetState(), c.standing) << c.what;
        EXPECT_EQ(human->GetMotionState(1), c.first) << c.what;
        EXPECT_EQ(human->GetMotionState(2), c.second) << c.what;
        // A motion number without a state of its own gives the plain direction, whatever the look.
        EXPECT_EQ(human->GetMotionState(7), 3) << c.what;
        human->SetDirection(5);
        // From direction 3 to 5 the state moves by 2, and the base for the look stays.
        EXPECT_EQ(human->GetAnimation()->GetState(), c.standing + 2) << c.what << ", turned";
        human->Dispose();
    }
}

TEST_F(Characters, MonsterFormsAreTakenOnlyFromTheServersRange) {
    auto monster = Make(MonsterForm(16386));
    EXPECT_EQ(monster->Look().body, 2);
    EXPECT_EQ(monster->GetSpeed(), 100.0f);
    // One value below the server's range and one above it; both leave the character without a body
    // instead of picking some other sprite.
    for (uint16_t sent : {uint16_t{5}, uint16_t{32768}}) {
        auto none = Make(MonsterForm(sent));
        EXPECT_EQ(none->Look().body, HumanObject::kNoBody) << sent;
        DrawOnBlack(*none);
        for (int y = -60; y < 0; y += 4)
            for (int x = -24; x < 24; x += 4) ASSERT_EQ(At(x, y), 0) << sent << " draws nothing";
        none->Dispose();
    }
    monster->Dispose();
}

TEST_F(Characters, SetAppearanceRebuildsOnlyWhatChanged) {
    // The link is never handed to anything, so constructing it is what connects it to the
    // character library. It has to exist before the changes whose resets it counts.
    ActionStates link;
    auto human = Make(Plain(), 1);
    // These two pointers are kept to tell a redraw from a rebuild: the player must stay the same,
    // and the body images must stay until the sprite itself changes.
    YPFState* player = human->GetAnimation();
    YPFImages* body = player->GetImages();

    // The same look: nothing happens, an action keeps playing.
    player->PlayAction(34, 100);
    human->SetAppearance(Plain());
    EXPECT_EQ(human->GetPlayingAction(), 34);

    // Colour only: the same body sprite, redrawn in the new colour.
    HumanLook red = Plain();
    red.bodyColor = Color{255, 0, 0, 255};
    human->SetAppearance(red);
    EXPECT_EQ(human->GetAnimation(), player);
    EXPECT_EQ(player->GetImages(), body);
    EXPECT_EQ(human->Look().bodyColor, red.bodyColor);
    // Back to the standing state for direction 1, so the action that was playing has ended with
    // the change of colour.
    EXPECT_EQ(player->GetState(), 1);

    // A new sprite key: armed, it stands armed.
    HumanLook armed = red;
    armed.weapon = 1;
    human->SetAppearance(armed);
    // The armed base 8 plus direction 1.
    EXPECT_EQ(player->GetState(), 9);

    // A monster form: the local number, normal speed, the monster's sprite file.
    human->SetAppearance(MonsterForm(16387));
    EXPECT_EQ(human->Look().body, 3);
    EXPECT_EQ(human->GetSpeed(), 100.0f);
    EXPECT_NE(player->GetImages(), body);
    EXPECT_EQ(player->GetState(), 9);
    // Kept so that sending the same form again can be shown to cause no further reset.
    const size_t resets = link.states.size();
    EXPECT_GT(resets, 0u) << "a monster body resets the action state";

    // The same monster form again changes nothing; a monster form out of range is refused.
    human->SetAppearance(MonsterForm(16387));
    EXPECT_EQ(link.states.size(), resets);
    // An appearance refused on a living character leaves the old body in place, unlike a refused
    // form at construction, which gives kNoBody.
    human->SetAppearance(MonsterForm(40000));
    EXPECT_EQ(human->Look().body, 3);
    human->Dispose();
}

TEST_F(Characters, AHiddenCharacterPulsesBetween10And31EveryFortyMilliseconds) {
    auto pulsing = Make(Hidden(HumanObject::kPulseWhileHidden));
    auto invisible = Make(Hidden(HumanObject::kPulseWhileHidden | HumanObject::kInvisibleWhileHidden));
    std::vector<int> levels;
    // The level starts at 10 and moves by 1 a step, so levels[i] is the level after i + 1 steps.
    // It is 31 after 21 steps and back at 10 after 42, so 50 steps cover a full swing and the
    // start of the next. Each end is held for a single step, as 31 is followed at once by 30.
    for (int i = 0; i < 50; ++i) {
        Advance(HumanObject::kPulseStepMs);
        levels.push_back(pulsing->GetPulseLevel());
    }
    EXPECT_EQ(levels[0], 11);
    EXPECT_EQ(levels[20], 31);
    EXPECT_EQ(levels[21], 30);
    EXPECT_EQ(levels[41], 10);
    EXPECT_EQ(levels[42], 11);
    EXPECT_EQ(invisible->GetPulseLevel(), 10) << "a fully invisible character does not pulse";
    pulsing->Dispose();
    Advance(HumanObject::kPulseStepMs);
    // The object itself still exists after Dispose, so its level can be read; a timer left running
    // would have changed it.
    EXPECT_EQ(pulsing->GetPulseLevel(), levels.back()) << "disposed, its timers are gone";
    invisible->Dispose();
}

TEST_F(Characters, TheTargetBlinksInPickingModesOneAndTwo) {
    // In modes 1 and 2 the target's blink switches with time. Modes 3 and 4 leave the phase as it
    // was, and mode 0 clears it. A character that is not the target loses it even in mode 1.
    struct Case {
        int32_t mode;
        bool targeted;
        bool blinks;
        bool keepsBlink;
    } cases[] = {
        {1, true, true, false}, {2, true, true, false}, {0, true, false, false},
        {3, true, false, true}, {4, true, false, true}, {1, false, false, false},
    };
    for (const Case& c : cases) {
        auto human = Make(Plain());
        map_->SetTarget(c.targeted ? 50 : 51);
        // A blink phase left on from an earlier picking mode.
        map_->SetTargetingMode(1);
        map_->SetTarget(50);
        // The last stamp is 0, so far more than 400 ms have passed and the next draw switches the
        // blink on and stamps it with 10000. The blink is worked out while drawing: only the
        // clock's value is changed here, with no Advance.
        now_ = 10000;
        human->SetTargetedTime(0);
        DrawOnBlack(*human);
        ASSERT_TRUE(human->GetBlink());
        map_->SetTarget(c.targeted ? 50 : 51);
        map_->SetTargetingMode(c.mode);
        // 300 ms after the stamp a blinking target keeps its phase. The 101 ms added further down
        // make 401, just past the limit, and the phase flips.
        now_ += 300;
        DrawOnBlack(*human);
        EXPECT_EQ(human->GetBlink(), c.blinks || c.keepsBlink) << "mode " << c.mode << " within 400 ms";
        now_ += 101;
        DrawOnBlack(*human);
        EXPECT_EQ(human->GetBlink(), c.keepsBlink) << "mode " << c.mode << " after 400 ms";
        if (c.blinks) {
            // Flipping the phase sets the stamp to the present time, which starts the next 400 ms.
            EXPECT_EQ(human->GetTargetedTime(), now_) << "stamped anew";
        }
        human->Dispose();
    }
}

TEST_F(Characters, EachDirectionShowsItsOwnFrame) {
    // The buckle sits on the belt on the side the figure faces; facing away it is hidden.
    const int dx[8] = {0, 1, 0, -1, 1, 1, -1, -1};
    for (uint32_t d = 0; d < 8; ++d) {
        auto human = Make(Plain(), d);
        DrawOnBlack(*human);
        const bool away = d == 0 || d == 4 || d == 7;
        for (int x : {-4, 0, 4}) {
            const bool buckle = !away && x == 4 * dx[d];
            EXPECT_EQ(At(x, -18), buckle ? kBuckle : kBelt) << "direction " << d << " at " << x;
        }
        human->Dispose();
    }
}

TEST_F(Characters, HiddenCharactersAreInvisibleTranslucentOrPulsing) {
    // Makes a new character for each reading, so a pulse always starts from its lowest level and
    // the number of steps alone decides how far it has come.
    auto shirtOf = [this](const HumanLook& look, uint32_t steps) {
        auto human = Make(look);
        for (uint32_t i = 0; i < steps; ++i) Advance(HumanObject::kPulseStepMs);
        DrawOnBlack(*human);
        const uint16_t shirt = At(0, -30);
        human->Dispose();
        return shirt;
    };
    EXPECT_EQ(shirtOf(Plain(), 0), kShirt);
    // 0 is the black of the empty canvas: nothing was drawn over it.
    EXPECT_EQ(shirtOf(Hidden(HumanObject::kInvisibleWhileHidden), 0), 0) << "invisible";
    const uint16_t faint = shirtOf(Hidden(0), 0);
    EXPECT_NE(faint, 0);
    EXPECT_NE(faint, kShirt) << "translucent at 10";
    EXPECT_EQ(shirtOf(Hidden(HumanObject::kPulseWhileHidden), 0), faint) << "the pulse starts at 10";
    const uint16_t pulsed = shirtOf(Hidden(HumanObject::kPulseWhileHidden), 15);
    // The mask keeps the green bits of the pixel, so comparing numbers compares the brightness of
    // one channel. 15 steps from 10 give the level 25, which is brighter than 10 but still short
    // of the solid shirt.
    EXPECT_GT(pulsed & 0x07E0, faint & 0x07E0) << "brighter at 25";
    EXPECT_LT(pulsed & 0x07E0, kShirt & 0x07E0);
}
