// The player's own character: made once by the appearance message and updated by the next, the
// look read from the message's bytes, drawn at the view's centre while it walks, and the state
// the server keeps on it.
#include "world/UserObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/UITrace.h"
#include "graphics/PixelMode.h"
#include "graphics/SmallDepthCanvas.h"
#include "graphics/YPFState.h"
#include "net/packets/CObjectInfoRequestPacket.h"
#include "net/packets/SUserAppearancePacket.h"
#include "tests/support/TempDir.h"
#include "tests/world/MapScreenFixture.h"
#include "world/HumanLookPacket.h"
#include "world/Status.h"

namespace userobjecttest {

namespace {

// The trace expected further down, "player made 7001 20 16", spells this id out.
constexpr uint32_t kId = 7001;
// Packed into the canvas's pixel format, so that it can be compared with a raw pixel.
const uint16_t kBuckle = PixelPack(255, 220, 40);

// Every value of the block distinct, so that each field of the look shows where it came from.
SUserAppearancePacket Appearance(uint32_t flags, uint16_t body = 1, uint8_t direction = 2) {
    SUserAppearancePacket p;
    p.objectId = kId;
    p.lead[0] = 1;
    p.lead[1] = 2;
    p.lead[2] = 3;
    p.look.first = body;
    // The twelve values become 10 to 21 and are read as three groups of four, an item and then its
    // three colour bytes: hair 10 with colour 11, 12, 13, weapon 14 with 15, 16, 17, shield 18
    // with 19, 20, 21.
    for (uint8_t i = 0; i < 12; ++i) p.look.values[i] = static_cast<uint8_t>(10 + i);
    p.look.flags = flags;
    p.look.tail[0] = 30;
    p.look.tail[1] = 31;
    p.look.tail[2] = 32;
    p.look.tint[0] = 40;
    p.look.tint[1] = 41;
    p.look.tint[2] = 42;
    p.look.number = 500;
    p.look.secondByte = 6;
    p.last = direction;
    return p;
}

}  // namespace

TEST(UserLook, TheAppearanceBytesFillTheLookFieldByField) {
    const uint32_t all = HumanLook::kOutlined | HumanLook::kHidden | HumanLook::kLastingEffect | HumanLook::kRestricted;
    const HumanLook full = MakeUserLook(Appearance(all));
    EXPECT_EQ(full.flags, all);
    EXPECT_EQ(full.gender, 1);
    EXPECT_EQ(full.job, 2);
    EXPECT_EQ(full.style, 3);
    EXPECT_EQ(full.body, 1);
    EXPECT_EQ(full.hair, 10);
    EXPECT_EQ(full.hairColor, (Color{11, 12, 13, 255}));
    EXPECT_EQ(full.weapon, 14);
    EXPECT_EQ(full.weaponColor, (Color{15, 16, 17, 255}));
    EXPECT_EQ(full.shield, 18);
    EXPECT_EQ(full.shieldColor, (Color{19, 20, 21, 255}));
    EXPECT_EQ(full.bodyColor, (Color{30, 31, 32, 255})) << "the restricted colour";
    EXPECT_EQ(full.outlineColor, (Color{40, 41, 42, 255}));
    EXPECT_EQ(full.lastingEffect, 500);
    EXPECT_EQ(full.secondFlags, 6);

    // The message still carries 30 to 32, 40 to 42, 500 and 6 in these places. Without the flags
    // none of them may reach the look.
    const HumanLook bare = MakeUserLook(Appearance(0));
    EXPECT_EQ(bare.bodyColor, (Color{0, 0, 0, 0})) << "no restricted colour outside the restricted state";
    EXPECT_EQ(bare.outlineColor.a, 0);
    EXPECT_EQ(bare.lastingEffect, 0);
    EXPECT_EQ(bare.secondFlags, 0);
}

// Starts without a player: the tests make it by handing the map an appearance message, and the
// sender keeps the object information requests that follow from it.
class Player : public MapScreen {
protected:
    Player() {
        MapPane::SetPacketSender([this](CPacket* packet) {
            if (auto* info = dynamic_cast<CObjectInfoRequestPacket*>(packet))
                infoRequests_.push_back({info->kind, info->objectId, info->what});
        });
    }
    // Tracing is switched for the whole process. Turning it off here also covers a test that a
    // failed ASSERT leaves early, so that later tests do not collect trace lines.
    ~Player() override { UITrace::Enable(false); }

    struct Info {
        uint8_t kind;
        uint32_t id;
        uint8_t what;
        bool operator==(const Info&) const = default;
    };
    std::vector<Info> infoRequests_;
};

TEST_F(Player, TheFirstAppearanceMakesThePlayerAndTheNextUpdatesIt) {
    auto first = Appearance(0, 1, 5);
    EXPECT_TRUE(map_->OnUserAppearance(first));
    UserObject* user = UserObject::Instance();
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->GetID(), kId);
    EXPECT_EQ(user->GetDirection(), 5u);
    EXPECT_EQ(user->Look().hair, 10);
    EXPECT_EQ(map_->GetObjects()->FindByID(kId), user) << "registered, so the map draws it";
    // Making the player asks the server about it with one request. The list is not cleared
    // afterwards, so a size of 1 after the second message means that the update asked nothing.
    EXPECT_EQ(infoRequests_, (std::vector<Info>{{1, kId, 1}}));

    auto second = Appearance(0, 2, 5);
    EXPECT_TRUE(map_->OnUserAppearance(second));
    EXPECT_EQ(UserObject::Instance(), user);
    EXPECT_EQ(user->Look().body, 2);
    EXPECT_EQ(infoRequests_.size(), 1u) << "asked about once";
}

TEST_F(Player, AMonsterFormOutsideTheServersRangeIsIgnored) {
    auto outside = Appearance(HumanLook::kMonsterForm, 5);
    // The message counts as handled although it is ignored, so the return value does not tell
    // whether a player was made.
    EXPECT_TRUE(map_->OnUserAppearance(outside));
    EXPECT_EQ(UserObject::Instance(), nullptr) << "no player made from it";
    EXPECT_TRUE(infoRequests_.empty());

    auto plain = Appearance(0, 1);
    map_->OnUserAppearance(plain);
    // Now there is a player to spoil. 32768 is above the range as 5 was below it, and the flags
    // must stay 0 instead of taking kMonsterForm.
    auto beyond = Appearance(HumanLook::kMonsterForm, 32768);
    map_->OnUserAppearance(beyond);
    EXPECT_EQ(UserObject::Instance()->Look().flags, 0u) << "the look stays";
    // A number within the range is stored less 16384, so 16386 becomes body 2.
    auto monster = Appearance(HumanLook::kMonsterForm, 16386);
    map_->OnUserAppearance(monster);
    EXPECT_EQ(UserObject::Instance()->Look().body, 2);
}

TEST_F(Player, ItCentresTheViewSurvivesMapChangesAndIsTracedWhenFirstPlaced) {
    const Point before = map_->GetViewOrigin();
    // The view is placed by the player's offset in it. Until there is a player the call has to
    // leave the origin as it was.
    map_->CenterView(Tile(20, 16));
    EXPECT_EQ(map_->GetViewOrigin(), before) << "no player, no anchor";

    UITrace::Enable(true);
    auto look = Appearance(0);
    map_->OnUserAppearance(look);
    UserObject* user = UserObject::Instance();
    Point offset;
    user->GetViewOffset(offset);
    // A new player has no place in the view yet; SetViewOffset below has to give it one before the
    // view can be centred.
    EXPECT_EQ(offset, (Point{UserObject::kNowhere, UserObject::kNowhere}));
    map_->LoadMap(1, u"town");
    user->SetViewOffset(8, 9);
    user->SetTile(20, 16, true);
    // The second placing must leave no trace line: the count below allows one line beginning with
    // "player", and it names the first tile.
    user->SetTile(21, 16, true);
    map_->CenterView(Tile(21, 16));
    // The offset is 8 columns and 9 rows, while the origin gives the vertical part first: 16 - 9 -
    // 1 = 6 rows of 32 make 192, and 21 - 8 - 1 = 12 columns of 48 make 576.
    EXPECT_EQ(map_->GetViewOrigin(), (Point{(16 - 9 - 1) * 32, (21 - 8 - 1) * 48}));
    std::vector<std::string> trace = UITrace::Take();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "player made 7001 20 16"), 1);
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(), [](const std::string& l) { return l.rfind("player", 0) == 0; }), 1);

    map_->LoadMap(2, u"cave");
    EXPECT_EQ(map_->GetObjects()->FindByID(kId), user) << "a new map keeps the player";
}

TEST_F(Player, FlagsBlocksAndStepTime) {
    auto look = Appearance(0);
    map_->OnUserAppearance(look);
    UserObject* user = UserObject::Instance();

    // The steps build on one another, so their order counts. Held gives 1, adding 4 gives 5,
    // taking 4 away gives 1 again, and confused (2) with 8 gives 11. A mask of 0 clears
    // everything, even with the switch on. Being held does not count as blocked by itself.
    struct Step {
        uint32_t mask;
        bool on;
        uint32_t flags;
        bool blocked;
    } steps[] = {{UserObject::kHeld, true, 1, false}, {4, true, 5, true}, {4, false, 1, false},
                 {UserObject::kConfused | 8, true, 11, true}, {0, true, 0, false}};
    for (const Step& s : steps) {
        user->SetBlockFlags(s.mask, s.on);
        EXPECT_EQ(user->GetBlockFlags(), s.flags) << s.mask;
        EXPECT_EQ(user->IsBlocked(), s.blocked) << s.mask;
    }

    EXPECT_DOUBLE_EQ(user->GetStepTime(false), 0.8);
    Status status(u"me");
    // Asked with true, the step time depends on the current status: free movement makes it 0, and
    // without it the step takes 1.6, twice the plain 0.8.
    status.freeMovement = 1;
    EXPECT_DOUBLE_EQ(user->GetStepTime(true), 0.0);
    status.freeMovement = 0;
    EXPECT_DOUBLE_EQ(user->GetStepTime(true), 1.6);

    user->SetStatusByteA(4);
    user->SetStatusByteB(9);
    user->SetInfo(6, u"Hero", 120);
    // SetInfo came last, so its 6 shows here and not the 4 set before; the 9 of the other byte is
    // left alone.
    EXPECT_EQ(user->GetAttributeA(), 6);
    EXPECT_EQ(user->GetAttributeB(), 9);
    EXPECT_EQ(std::u16string(user->Name()), u"Hero");
    EXPECT_EQ(user->GetSpeed(), 120.0f);

    user->GetAnimation()->PlayAction(34, 100);
    EXPECT_EQ(user->EndAction(), 34) << "answers the action it plays";
}

TEST_F(Player, FlagCStartsAndStopsTheHiddenPulse) {
    auto look = Appearance(HumanLook::kHidden | 0x2);
    look.look.secondByte = HumanObject::kPulseWhileHidden;
    map_->OnUserAppearance(look);
    UserObject* user = UserObject::Instance();
    // The level starts at 10 and rises by one a step, so five steps reach 15. Each step gets its
    // own Advance.
    for (int i = 0; i < 5; ++i) Advance(HumanObject::kPulseStepMs);
    EXPECT_EQ(user->GetPulseLevel(), 15);
    user->SetFlagC(false);
    for (int i = 0; i < 5; ++i) Advance(HumanObject::kPulseStepMs);
    EXPECT_EQ(user->GetPulseLevel(), 15) << "off: no pulse";
    user->SetFlagC(true);
    // The pulse does not go on from the 15 it stopped at.
    EXPECT_EQ(user->GetPulseLevel(), 10) << "on again: from the low level";
    Advance(HumanObject::kPulseStepMs);
    EXPECT_EQ(user->GetPulseLevel(), 11);
}

// Adds an 800 by 600 canvas as the current one, so that a test can draw the map and look at single
// pixels. The destructor puts the former canvas back while this one still exists.
class PlayerOnScreen : public Player {
protected:
    PlayerOnScreen() : canvas_(800, 600) {
        canvas_.Create(0);
        previous_ = Canvas::SetCurrent(&canvas_);
    }
    ~PlayerOnScreen() override { Canvas::SetCurrent(previous_); }
    // The stride counts pixels, not bytes. Coordinates are not checked, so they have to lie on the
    // canvas.
    uint16_t At(int32_t x, int32_t y) const { return canvas_.GetPixels()[y * canvas_.GetStride() + x]; }

    testsupport::IsolatedXdg xdg_;
    SmallDepthCanvas canvas_;
    Canvas* previous_ = nullptr;
};

TEST_F(PlayerOnScreen, WhileAWalkActionPlaysThePlayerIsDrawnAtTheViewCentre) {
    // The view centred on (20, 16); the player already one tile east, facing east, its buckle 4
    // pixels right of its ground point and 18 above.
    struct Case {
        const char* what;
        uint16_t action;
        // 400 is the middle of the 800 pixels. One tile east is 48 more, hence 448 for the player
        // who stands.
        int32_t screenX;
    } cases[] = {{"walking", 9, 400}, {"standing", 0, 448}};
    for (const Case& c : cases) {
        // Body 0, head 0, unarmed.
        auto look = Appearance(0, 0, 1);
        look.look.values[0] = look.look.values[4] = look.look.values[8] = 0;
        map_->OnUserAppearance(look);
        UserObject* user = UserObject::Instance();
        // Comes after the appearance because the view cannot be centred without a player.
        EnterMap(1, Tile(20, 16), Tile(8, 9));
        // Moves the player alone. The view stays on (20, 16), and this gap is what tells the two
        // ways of drawing apart.
        user->SetTile(21, 16, true);
        if (c.action) user->GetAnimation()->PlayAction(c.action, 100);
        canvas_.ResetDrawState();
        map_->Draw(kPaneTop, kPaneLeft);
        // The buckle is looked for at (404, 282) while walking and at (452, 282) while standing.
        EXPECT_EQ(At(c.screenX + 4, 300 - 18), kBuckle) << c.what;
        // The sum turns one case's place into the other's: 848 - 400 is 448 and 848 - 448 is 400.
        // The buckle must not show there as well.
        EXPECT_NE(At(448 + 400 - c.screenX + 4, 300 - 18), kBuckle) << c.what << ": not drawn twice";
        // The next round needs a newly made player; otherwise its appearance message would update
        // this one, with the walk action still playing.
        map_->DisposeUser();
        EXPECT_EQ(UserObject::Instance(), nullptr);
    }
}

}  // namespace userobjecttest
