/*
 * Checks how a character is put together from body, head, weapon and shield sprites, then tinted,
 * cached and drawn. The fixture tests read single pixels, either from a composition, relative to
 * the character's anchor, or from a canvas after a draw at row 100, column 60. The two views
 * agree: Composed at (0, -30) and At(60, 70) name the same shirt pixel. A composition that did not
 * enter the cache belongs to the caller, who has to discard it. The table tests at the end check
 * motions, part slots and edge masks without any world sprites.
 */
#include "graphics/HumanImageLib.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/UserProfile.h"
#include "graphics/HumanLook.h"
#include "graphics/ModImage.h"
#include "graphics/YPFImages.h"
#include "tests/graphics/WorldSprites.h"
#include "tools/worldgen/lib/CharacterContent.h"

namespace {

// The colours the test sprites are painted in. Finding one at a known pixel tells which part ended
// up on top there.
const uint16_t kSkin = PixelPack(240, 196, 150), kShieldRim = PixelPack(110, 110, 120);
const uint16_t kShirt = PixelPack(236, 236, 236), kBlade = PixelPack(200, 210, 230);

HumanLook Armed() {
    HumanLook look;
    look.weapon = 1;
    look.shield = 1;
    look.hairColor = Color{255, 255, 255, 255};
    return look;
}

YPFDrawInfo Facing(int direction, int pose = 0) {
    YPFDrawInfo info;
    // Four frames per direction: Facing(2) is frame 8. A default YPFDrawInfo is drawn by this
    // frame number, not by an action.
    info.frame = static_cast<uint16_t>(direction * 4 + pose);
    return info;
}

YPFDrawInfo ActionInfo(uint16_t action, uint16_t element = 0) {
    YPFDrawInfo info;
    // With direct off, the action and its element pick the frame and the frame field is not what
    // counts.
    info.direct = 0;
    info.action = action;
    info.element = element;
    return info;
}

class HumanLib : public WorldSprites {
protected:
    HumanImageLib& lib() { return *world_->humans; }
    // The composition's pixel at (x, y) from the character's anchor; the key colour where empty.
    uint16_t Composed(const HumanLook& look, const YPFDrawInfo& info, int x, int y) {
        // The entry is either shared through the cache or made for this call alone, and only its
        // cached field tells which.
        HumanImageLib::ComposedEntry* entry = lib().GetComposedImage(look, info);
        const Image& image = *entry->image;
        // The offsets turn anchor coordinates, which are negative above and to the left of the
        // anchor, into image coordinates. The result may lie outside the image, since a
        // composition is only as large as it needs to be and can even be empty, so the bounds are
        // tested before any pixel is read.
        const int ix = x + entry->offsetX, iy = y + entry->offsetY;
        uint16_t pixel = GetCurrentColorKey();
        if (ix >= 0 && iy >= 0 && ix < image.GetWidth() && iy < image.GetHeight() && !image.IsTransparentAt(ix, iy))
            pixel = image.GetPixels()[iy * image.GetPitch() + ix];
        // The pixel has been copied out by now. Discarding earlier would release the image it is
        // read from, and discarding a cached entry would pull it from under the library.
        if (!entry->cached) HumanImageLib::DiscardEntry(entry);
        return pixel;
    }
};

TEST_F(HumanLib, EveryDirectionPaintsItsPartsInTheTableOrder) {
    // The shield's rim overlaps the left arm: in front of it facing the viewer, behind it facing away.
    for (int d = 0; d < 8; ++d)
        EXPECT_EQ(Composed(Armed(), Facing(d), -9, -28), worldgen::FacesAway(d) ? kSkin : kShieldRim) << "direction " << d;
    // The same through an action, whose element picks the frame.
    EXPECT_EQ(Composed(Armed(), ActionInfo(34), -9, -28), kShieldRim);
}

TEST_F(HumanLib, ColourLayersTintOnlyWithAnOpaqueNonMagentaColour) {
    struct Case {
        Color colour;
        uint16_t shirt;
    } cases[] = {{{255, 0, 0, 255}, PixelPack(236, 0, 0)}, {{255, 0, 0, 0}, kShirt}, {kNoTint, kShirt}};
    for (const Case& c : cases) {
        HumanLook look = Armed();
        look.bodyColor = c.colour;
        EXPECT_EQ(Composed(look, Facing(2), 0, -30), c.shirt) << int(c.colour.a);
    }
    // The weapon has a colour of its own: blue keeps only the blade's 230 of (200, 210, 230), with
    // the body left untinted.
    HumanLook blue = Armed();
    blue.weaponColor = Color{0, 0, 255, 255};
    EXPECT_EQ(Composed(blue, Facing(2), 10, -39), PixelPack(0, 0, 230));
}

TEST_F(HumanLib, WeaponAndShieldHideByFlagJobAndAction) {
    // Composed reports a clear pixel as the colour key. The probed spot lies on the blade and no
    // other part covers it, so a hidden weapon leaves the key there.
    const uint16_t none = GetCurrentColorKey();
    struct Case {
        const char* what;
        uint32_t flags;
        uint8_t job;
        YPFDrawInfo info;
        uint16_t blade;
    } cases[] = {
        {"shown", 0, 0, Facing(2), kBlade},
        {"flag bit 2", HumanLook::kAltStance, 0, Facing(2), none},
        {"job 3 in action 100", 0, 3, ActionInfo(100), none},
        {"job 0 in action 100", 0, 0, ActionInfo(100), kBlade},
        {"emotion", 0, 0, ActionInfo(634), none},
        {"job 5 standing", 0, 5, ActionInfo(2), none},
        {"job 5 striking", 0, 5, ActionInfo(58), kBlade},
    };
    // The cases come in pairs that differ in one thing: action 100 hides the blade for job 3 but
    // not for job 0, and job 5 hides it in action 2 but shows it in action 58.
    for (const Case& c : cases) {
        HumanLook look = Armed();
        look.flags = c.flags;
        look.job = c.job;
        EXPECT_EQ(Composed(look, c.info, 10, -39), c.blade) << c.what;
    }
}

TEST_F(HumanLib, HighlightAndBlinkBrightenTheOutlineOncePerFlag) {
    HumanLook look = Armed();
    // Without weapon and shield the leftmost pixel of the probed row is sure to belong to the
    // body.
    look.weapon = look.shield = 0;
    auto probe = [&](bool highlight, bool blink) {
        MakeCanvas(120, 120, 0);
        lib().Draw(look, 100, 60, Facing(2), false, highlight, blink);
        // The first figure pixel of a leg row is an edge pixel.
        for (int x = 0; x < 120; ++x)
            if (At(x, 90) != 0) return At(x, 90);
        // Returned when the row is empty, which the check on plain below catches. The type is
        // spelled out because every return in a lambda without a declared type must have the same
        // one.
        return uint16_t{0};
    };
    const uint16_t plain = probe(false, false), once = probe(true, false), twice = probe(true, true);
    ASSERT_NE(plain, 0);
    EXPECT_EQ(once, probe(false, true));
    // The mask keeps the green bits of a 565 pixel, so the comparison is of one channel's
    // brightness and not of packed numbers, where red would outweigh the rest.
    EXPECT_GT(once & 0x07E0, plain & 0x07E0);
    EXPECT_GT(twice & 0x07E0, once & 0x07E0);
    MakeCanvas(120, 120, 0);
    lib().Draw(look, 100, 60, Facing(2), false, false, false);
    EXPECT_EQ(At(60, 70), kShirt) << "the composition lands on its anchor";
}

// The fading draw switches translucency on; afterwards the player's option holds again, or,
// outside the world, whatever was set before.
TEST_F(HumanLib, TranslucentRestoresTheSwitchFromTheProfile) {
    struct Case {
        int profile;  // -1 none, else the option
        uint32_t before;
        uint32_t after;
    } cases[] = {{-1, 0, 0}, {-1, 1, 1}, {0, 1, 0}, {1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "profile " << c.profile << ", before " << c.before);
        // A name that is no file name keeps the profile in memory.
        std::unique_ptr<UserProfile> profile;
        if (c.profile >= 0) {
            profile = std::make_unique<UserProfile>(u"in/memory");
            profile->alphaBlending = static_cast<uint32_t>(c.profile);
        }
        MakeCanvas(120, 120, 0);
        SetTranslucency(c.before);
        lib().DrawTranslucent(Armed(), 100, 60, Facing(2), 16);
        EXPECT_EQ(GetTranslucency(), c.after);
        const uint16_t shirt = At(60, 70);
        EXPECT_NE(shirt, 0);
        EXPECT_NE(shirt, kShirt) << "blended, not opaque";
    }
    // The switch is global and would otherwise carry over into the tests that follow.
    SetTranslucency(1);
}

TEST_F(HumanLib, ShadowDarkensTheGroundUnderTheAnchor) {
    MakeCanvas(120, 120, 0xFFFF);
    lib().DrawShadow(Armed(), 100, 60, Facing(2));
    // Any darkening clears bits of 0xFFFF, so a plain less-than is enough. The second probe, 40
    // pixels to the left, shows that the shadow stays local.
    EXPECT_LT(At(60, 100), 0xFFFF);
    EXPECT_EQ(At(20, 100), 0xFFFF);
}

TEST_F(HumanLib, MonsterFormDrawsTheMonsterSprite) {
    HumanLook look;
    look.flags = HumanLook::kMonsterForm;
    look.body = 0;
    look.hairColor = kNoTint;
    MakeCanvas(120, 120, 0);
    YPFDrawInfo info;
    info.frame = 4;  // south, standing
    // The library may already hold compositions from other tests, so the count is compared before
    // and after instead of with zero.
    const size_t cached = lib().GetCacheCount();
    lib().Draw(look, 100, 60, info, false, true, false);
    EXPECT_NE(At(60, 92), 0) << "the slime";
    EXPECT_EQ(lib().GetCacheCount(), cached) << "no composition for a monster form";
    // Direction 3 gives 43, and the table further down has 42 for direction 2 with the same form:
    // the direction is added to 40.
    EXPECT_EQ(HumanImageLib::GetMotionAction(look, 3, 1), 43u);
}

TEST_F(HumanLib, CompositionsShareByWhatDecidesThePicture) {
    const HumanLook base = Armed();
    // Changes one thing in a copy of the base look and tells whether both still get the same key.
    // Looks that differ only in what is not part of the composed picture must share one, or the
    // cache would fill with duplicates; looks that differ in the picture must not, or one
    // character would appear as another.
    auto same = [&](auto change) {
        HumanLook other = base;
        change(other);
        return HumanImageLib::KeyOf(base, Facing(2)) == HumanImageLib::KeyOf(other, Facing(2));
    };
    EXPECT_TRUE(same([](HumanLook& l) { l.flags |= HumanLook::kOutlined | HumanLook::kRestricted; }));
    EXPECT_TRUE(same([](HumanLook& l) { l.outlineColor = Color{1, 2, 3, 4}; }));
    EXPECT_FALSE(same([](HumanLook& l) { l.job = 3; }));
    EXPECT_FALSE(same([](HumanLook& l) { l.flags |= HumanLook::kAltStance; }));
    // The alpha alone decides whether a tint applies, so it has to be in the key even when the
    // colour stays the same.
    EXPECT_FALSE(same([](HumanLook& l) { l.bodyColor.a = 255; }));
    // Colours that an OR of shifted fields would merge.
    EXPECT_FALSE(same([](HumanLook& l) {
        l.hairColor = Color{0, 0, 1, 255};
        l.bodyColor = Color{1, 0, 0, 0};
    }));
    EXPECT_FALSE(same([](HumanLook& l) { l.hair = 1; }));
}

TEST_F(HumanLib, CacheKeepsTheMostRecent1024) {
    // A library of its own starts with an empty cache, so the counts below are exact.
    HumanImageLib fresh;
    HumanLook look;
    look.body = 200;  // names no body and no head: an empty composition, cheap and complete
    look.hair = 200;
    auto nth = [&](int i) {
        HumanLook l = look;
        // Spreads the number over two channels so that each gets its own key: 5000 is 0x1388,
        // giving red 0x88 and green 0x13, which none of the first 1024 has.
        l.hairColor = Color{static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 0, 255};
        return l;
    };
    for (int i = 0; i < 1024; ++i) fresh.GetComposedImage(nth(i), Facing(0));
    EXPECT_EQ(fresh.GetCacheCount(), 1024u);
    // Entry 0 was the oldest. Asking for it again makes entry 1 the oldest, so the next new look
    // pushes out 1 and not 0.
    EXPECT_EQ(fresh.GetComposedImage(nth(0), Facing(0))->image->GetWidth(), 0);  // 0 is now the most recent
    fresh.GetComposedImage(nth(5000), Facing(0));
    EXPECT_EQ(fresh.GetCacheCount(), 1024u);
    EXPECT_NE(fresh.FindCached(HumanImageLib::KeyOf(nth(0), Facing(0))), nullptr);
    EXPECT_EQ(fresh.FindCached(HumanImageLib::KeyOf(nth(1), Facing(0))), nullptr) << "the least recently used went";
    EXPECT_NE(fresh.FindCached(HumanImageLib::KeyOf(nth(2), Facing(0))), nullptr);
}

TEST_F(HumanLib, PartsStillLoadingComposeForOneDrawOnly) {
    HumanLook look = Armed();
    const YPFDrawInfo info = ActionInfo(700);  // never asked for before
    // The sprites of this action are not loaded yet, so the result is incomplete. Were it cached,
    // the missing parts would stay missing after they had arrived.
    HumanImageLib::ComposedEntry* first = lib().GetComposedImage(look, info);
    EXPECT_EQ(first->cached, 0u);
    EXPECT_EQ(lib().FindCached(HumanImageLib::KeyOf(look, info)), nullptr);
    HumanImageLib::DiscardEntry(first);
    // Finishes the pending loads. The same request then composes afresh and may enter the cache.
    world_->store->Flush();
    EXPECT_EQ(lib().GetComposedImage(look, info)->cached, 1u);
}

TEST_F(HumanLib, ElementOffsetsAndEventsFromTheBodyData) {
    const HumanLook look = Armed();
    Point offset;
    lib().GetActionElemOffset(look, 58, 1, offset);
    EXPECT_EQ(offset, (Point{-19, 0}));
    // Action 58 has elements 0 to 3 and only some carry an event; 0xFFFF means none, both for an
    // element without one and for a number past the end.
    EXPECT_EQ(lib().GetActionElemEvent(look, 58, 2), worldgen::kAttackEvent);
    EXPECT_EQ(lib().GetActionElemEvent(look, 58, 1), 0xFFFF);
    EXPECT_EQ(lib().GetActionElemEvent(look, 58, 4), 0xFFFF) << "past the action";
    // The offset still holds (-19, 0) from the call above, so this also shows that a bad element
    // clears it and does not leave the old value.
    lib().GetActionElemOffset(look, 58, -1, offset);
    EXPECT_EQ(offset, (Point{}));
    EXPECT_LT(lib().GetTop(look), -50);
    EXPECT_EQ(lib().GetZHeight(look, 0), 0);
}

TEST_F(HumanLib, BadNumbersDrawWhatIsThere) {
    struct Case {
        const char* what;
        uint16_t body;
        uint8_t hair, weapon, shield;
        bool bodyDrawn;
    } cases[] = {
        {"body out of range", 46, 0, 1, 1, false},   {"head out of range", 0, 15, 0, 0, true},
        {"weapon out of range", 0, 0, 56, 0, true},  {"shield out of range", 0, 0, 0, 10, true},
        {"all out of range", 999, 255, 255, 255, false},
    };
    for (const Case& c : cases) {
        HumanLook look;
        look.body = c.body;
        look.hair = c.hair;
        look.weapon = c.weapon;
        look.shield = c.shield;
        MakeCanvas(120, 120, 0);
        lib().Draw(look, 100, 60, Facing(2), false, true, true);
        lib().DrawShadow(look, 100, 60, Facing(2));
        lib().DrawTranslucent(look, 100, 60, Facing(2), 10);
        // Read after all three draws. The canvas is black and a shadow only darkens, so a lit
        // pixel must come from the figure.
        EXPECT_EQ(At(60, 70) != 0, c.bodyDrawn) << c.what;
        Point offset{1, 1};
        lib().GetActionElemOffset(look, 1000, 0, offset);
        EXPECT_EQ(lib().GetActionElemEvent(look, 1000, 0), 0xFFFF);
    }
    HumanLook monster;
    monster.flags = HumanLook::kMonsterForm;
    monster.body = 260;
    MakeCanvas(20, 20, 0);
    lib().Draw(monster, 10, 10, Facing(2), false, true, true);
    // Form 259 is the last one; 260 has no sprite, and INT32_MAX stands for having no top at all.
    EXPECT_EQ(lib().GetTop(monster), INT32_MAX);
}

// Tables that need no sprites.
TEST(HumanImageLibTables, MotionsToActions) {
    HumanLook unarmed, armed, job5, monster;
    armed.weapon = 3;
    armed.job = 2;
    job5 = armed;
    job5.job = 5;
    monster.flags = HumanLook::kMonsterForm;
    struct Case {
        const HumanLook* look;
        uint32_t d;
        uint16_t motion;
        uint32_t action;
    } cases[] = {
        {&armed, 5, 0, 37},    {&job5, 5, 0, 5},       {&unarmed, 1, 82, 653}, {&unarmed, 2, 82, 650},
        {&unarmed, 3, 82, 654}, {&unarmed, 0, 4, 24},  {&armed, 0, 4, 56},     {&unarmed, 2, 10, 74},
        {&unarmed, 1, 60, 233}, {&unarmed, 1, 79, 177}, {&unarmed, 7, 84, 671}, {&unarmed, 0, 7, 65535},
        {&unarmed, 0, 85, 65535}, {&monster, 2, 2, 42}, {&monster, 2, 90, 58}, {&monster, 2, 6, 65535},
        {&unarmed, 4, 0x0100, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HumanImageLib::GetMotionAction(*c.look, c.d, c.motion), c.action) << c.motion << " in " << c.d;
    // Both edges of three ranges of sixteen actions: 8 to 23, 40 to 55 and 714 to 729.
    for (auto [a, move] : {std::pair{7u, false}, {8u, true}, {23u, true}, {24u, false}, {39u, false}, {40u, true},
                           {55u, true}, {56u, false}, {713u, false}, {714u, true}, {729u, true}, {730u, false}})
        EXPECT_EQ(HumanImageLib::IsMoveAction(a), move) << a;
    YPFDrawInfo direct;
    // Action 10 lies in the first range, but this info is drawn by frame number, so its action is
    // not looked at.
    direct.action = 10;
    EXPECT_FALSE(HumanImageLib::IsMoveDrawInfo(direct));
}

TEST(HumanImageLibTables, PartsAtBothEndsOfEachRange) {
    HumanLook look;
    look.gender = 1;
    look.body = 45;
    look.hair = 14;
    look.weapon = 55;
    look.shield = 9;
    HumanParts parts;
    ASSERT_TRUE(HumanImageLib::FillParts(look, parts));
    // Slots follow one another without gaps. Bodies start at 14 with 46 per gender, so 14 + 46 +
    // 45 = 105; heads start at 106 with 15 per gender, so 106 + 15 + 14 = 135. Weapon 1 is 136 and
    // weapon 55 is 190; shields 1 to 9 take 191 to 199.
    EXPECT_EQ(parts.body.slot, 105u);
    EXPECT_EQ(parts.body.entry, 1u);
    EXPECT_EQ(parts.head.slot, 135u);
    EXPECT_EQ(parts.weapon.slot, 190u);
    EXPECT_EQ(parts.shield.slot, 199u);
    EXPECT_EQ(parts.shieldColor.object, 2);
    look.gender = 0;
    look.body = 0;
    look.hair = 0;
    look.weapon = 1;
    look.shield = 1;
    HumanImageLib::FillParts(look, parts);
    EXPECT_EQ(parts.body.slot, 14u);
    EXPECT_EQ(parts.head.slot, 106u);
    EXPECT_EQ(parts.weapon.slot, 136u);
    EXPECT_EQ(parts.shield.slot, 191u);
    look.flags = HumanLook::kMonsterForm;
    look.body = 259;
    look.gender = 1;
    // The same parts object is filled again and the look still names weapon 1, so hasWeapon has to
    // be cleared, not just left unset. A human of gender 1 with hair 0 would have head slot 121.
    HumanImageLib::FillParts(look, parts);
    EXPECT_EQ(parts.body.slot, 239u);
    EXPECT_EQ(parts.body.entry, 9u);
    EXPECT_EQ(parts.head.slot, 106u) << "a monster form's head whatever the gender";
    EXPECT_FALSE(parts.hasWeapon);
}

TEST(ModImageEdge, RingOfTwoAroundASolidBlock) {
    PixelModeScope mode(PixelMode::Rgb565);
    Image block(7, 7);
    // A solid 5 x 5 square with a clear border one pixel wide. Pixel (2, 2) is two steps from the
    // border and still edge; (3, 3) is three steps away and is not.
    for (int y = 1; y < 6; ++y)
        for (int x = 1; x < 6; ++x) block.GetPixels()[y * block.GetPitch() + x] = 0x1234;
    ModImage edge(block);
    auto level = [&](int x, int y) { return edge.IsTransparentAt(x, y) ? 0 : 31; };
    EXPECT_EQ(level(1, 1), 31);
    EXPECT_EQ(level(2, 2), 31);
    EXPECT_EQ(level(3, 3), 0) << "the centre";
    EXPECT_EQ(level(0, 0), 0) << "not a sprite pixel";
    Image dot(1, 1);
    dot.GetPixels()[0] = 1;
    EXPECT_FALSE(ModImage(dot).IsTransparentAt(0, 0)) << "a pixel on the border is an edge";
}

}  // namespace
