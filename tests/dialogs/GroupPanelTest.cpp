// The group panel over the test world's pictures and the map screen, on the pane manager's clock:
// where the members' bars lie for each leader state, the tall panel from seven members on and
// leaves for strangers, the bars as pixels, the bars following their characters on the map, an
// aimed action used on a member, dragging, and the hand-over to another server.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/controls/ImageControlPane.h"
#include "app/Event.h"
#include "app/LanguageMan.h"
#include "app/UITrace.h"
#include "dialogs/community/CommunityDialogs.h"
#include "dialogs/community/GroupMemberDialog.h"
#include "dialogs/community/HitbarButton.h"
#include "dialogs/screen/ExpBarDialog.h"
#include "graphics/Canvas.h"
#include "net/NetServices.h"
#include "net/packets/CUseActionPacket.h"
#include "net/packets/SDamageEffectPacket.h"
#include "net/packets/SPutHumanObjectPacket.h"
#include "net/packets/SRemoveObjectsPacket.h"
#include "net/packets/STransferServerPacket.h"
#include "net/packets/SUpdateGroupMembersPacket.h"
#include "tests/dialogs/PanelOnMapFixture.h"
#include "tools/worldgen/lib/GroupSprites.h"
#include "tools/worldgen/lib/ImageEncoder.h"
#include "ui/core/PaneRef.h"
#include "world/ActionEntry.h"
#include "world/ActionInventory.h"

namespace grouppaneltest {

namespace {

using Lines = std::vector<std::string>;

constexpr uint32_t kPlayer = 101;
constexpr uint32_t kMonster = 501, kOtherMonster = 502, kGroundItem = 503, kWalker = 504;
constexpr uint8_t kLeave = 1, kLeader = 2;

class GroupPanel : public PanelOnMap<GroupMemberDialog> {
protected:
    GroupPanel() {
        user_ = PlaceUser(kPlayer, 1, Tile(20, 16));
        PlaceFight(kMonster, kOtherMonster, kGroundItem, kWalker);
        panel_ = new GroupMemberDialog();
        UITrace::Take();
    }
    ~GroupPanel() override { user_->SetPendingAction(nullptr); }

    bool Group(uint8_t subType, uint32_t id, uint8_t value = 0, const std::u16string& name = u"") {
        auto* packet = new SUpdateGroupMembersPacket();
        packet->subType = subType;
        packet->memberId = id;
        packet->value = value;
        packet->name = name;
        return Deliver(packet);
    }
    // Members 1001, 1002, ... joined, named m1, m2, ...
    void Join(int count, uint32_t first = 1001) {
        for (int i = 0; i < count; ++i) {
            const std::string name = "m" + std::to_string(first - 1000 + static_cast<uint32_t>(i));
            Group(SUpdateGroupMembersPacket::kJoined, first + static_cast<uint32_t>(i), 50, std::u16string(name.begin(), name.end()));
        }
    }
    bool Mouse(uint8_t kind, int32_t x, int32_t y) {
        Event event(kind);
        event.x = x;
        event.y = y;
        return panes_.Route(&event);
    }
    Rect ButtonAt(int32_t index) {
        Rect r;
        panel_->Button(index)->GetParentRect(&r);
        return r;
    }
    Rect Place() {
        Rect r;
        panel_->GetParentRect(&r);
        return r;
    }
    uint16_t BackgroundFrame() { return dynamic_cast<ImageControlPane*>(panel_->GetControl(0))->GetFrame(); }
    Lines Traced() {
        Lines out;
        for (const std::string& line : UITrace::Take())
            if (line.rfind("group ", 0) == 0) out.push_back(line);
        return out;
    }
    std::vector<uint32_t> Ids() {
        std::vector<uint32_t> ids;
        for (const GroupMember& m : panel_->GetMembers()) ids.push_back(m.id);
        return ids;
    }

    UserObject* user_ = nullptr;
};

// The bars' origin by the member count and the leader state; button i in column i mod 2 (58
// pixels apart) and row i div 2 (21 apart), 52 x 13.
TEST_F(GroupPanel, ButtonsLieByCountAndLeader) {
    struct Case {
        int members;
        uint32_t leader;  // 0: none named
        int32_t x, y;
        uint16_t frame;
    } cases[] = {
        {4, 0, 25, 51, GroupMemberDialog::kNoGroupFrame},
        {3, kPlayer, 25, 64, GroupMemberDialog::kPlayerFrame},
        {4, 1002, 25, 51, GroupMemberDialog::kOtherFrame},
        {8, 0, 12, 51, GroupMemberDialog::kTallOtherFrame},
        {8, kPlayer, 12, 64, GroupMemberDialog::kTallPlayerFrame},
        {8, 1002, 17, 51, GroupMemberDialog::kTallOtherFrame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members * 1000 + static_cast<int>(c.leader));
        Group(kLeave, kPlayer);
        Join(c.members);
        if (c.leader != 0) {
            EXPECT_TRUE(Group(kLeader, c.leader));
        }
        EXPECT_EQ(BackgroundFrame(), c.frame);
        for (int32_t i = 0; i < c.members; ++i) {
            const int32_t left = c.x + (i % 2) * 58, top = c.y + (i / 2) * 21;
            EXPECT_EQ(ButtonAt(i), (Rect{top, left, top + 13, left + 52})) << i;
            EXPECT_TRUE(panel_->Button(i)->IsShown());
        }
        EXPECT_FALSE(panel_->Button(c.members)->IsShown());
        // Another member as leader comes first.
        if (c.leader == 1002) {
            EXPECT_EQ(Ids().front(), 1002u);
        }
    }
}

// The seventh member makes the panel 62 pixels taller and 9 narrower on each side; a leave from
// seven makes it short again. Leaves for strangers change nothing, at seven nor at one; a
// thirteenth member is ignored; the last leave ends the refresh.
TEST_F(GroupPanel, GrowsAtSevenAndIgnoresStrangers) {
    const Rect shortPlace = GroupMemberDialog::kPlace;
    const Rect tallPlace{shortPlace.top - 62, shortPlace.left + 9, shortPlace.bottom, shortPlace.right - 9};
    Join(1);
    EXPECT_EQ(Traced(), Lines({"group 1"}));
    EXPECT_TRUE(panel_->IsShown());
    EXPECT_TRUE(Group(kLeave, 999));
    EXPECT_EQ(panel_->GetMemberCount(), 1u);
    // The refresh still runs: a changed value reaches the bar within a second.
    Group(SUpdateGroupMembersPacket::kValue, 1001, 80);
    Advance(1000);
    EXPECT_EQ(panel_->Button(0)->GetValue(), 80);
    Join(5, 1002);
    EXPECT_EQ(Place(), shortPlace);
    Join(1, 1007);
    EXPECT_EQ(Place(), tallPlace);
    EXPECT_EQ(panel_->Button(0)->GetRect().Width(), 52);
    EXPECT_TRUE(Group(kLeave, 999));
    EXPECT_EQ(Place(), tallPlace);
    EXPECT_EQ(panel_->GetMemberCount(), 7u);
    Join(6, 1008);
    EXPECT_EQ(panel_->GetMemberCount(), 12u);
    Group(SUpdateGroupMembersPacket::kJoined, 2000, 1, u"late");
    EXPECT_EQ(panel_->GetMemberCount(), 12u);
    for (uint32_t id = 1012; id > 1007; --id) Group(kLeave, id);
    EXPECT_EQ(Place(), tallPlace);
    Group(kLeave, 1003);
    EXPECT_EQ(Place(), shortPlace);
    EXPECT_EQ(BackgroundFrame(), GroupMemberDialog::kOtherFrame);
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{1001, 1002, 1004, 1005, 1006, 1007}));
    EXPECT_FALSE(panel_->Button(6)->IsShown());
    for (uint32_t id : {1001, 1002, 1004, 1005, 1006}) Group(kLeave, id);
    UITrace::Take();
    Group(kLeave, 1007);
    EXPECT_EQ(Traced(), Lines({"group 0"}));
    EXPECT_EQ(panel_->GetPendingTimerCount(), 0);
    EXPECT_EQ(BackgroundFrame(), GroupMemberDialog::kNoGroupFrame);
}

// Values come with the group's value message, with hits that carry the target's share (on its
// second object) and with characters put on the map; strangers' values are ignored. The panel
// empties on a move to another server and when the player himself leaves.
TEST_F(GroupPanel, ValuesFromEveryMessageAndTheEmptyingOnes) {
    Join(2);
    Group(kLeader, 1001);
    EXPECT_FALSE(Group(SUpdateGroupMembersPacket::kValue, 1002, 30));
    auto* hit = new SDamageEffectPacket();
    hit->flags = SDamageEffectPacket::kDetail;
    hit->first.id = 1002;
    hit->second.id = 1001;
    hit->life = 42;
    EXPECT_FALSE(Deliver(hit));
    auto* quiet = new SDamageEffectPacket();
    quiet->second.id = 1002;
    quiet->life = 1;
    Deliver(quiet);
    auto* put = new SPutHumanObjectPacket();
    put->objectId = 777;
    put->group = 5;
    Deliver(put);
    Advance(1000);
    EXPECT_EQ(panel_->Button(0)->GetValue(), 42);
    EXPECT_EQ(panel_->Button(1)->GetValue(), 30);

    for (bool transfer : {true, false}) {
        Join(6, 1003);
        ASSERT_EQ(panel_->GetMemberCount(), 8u);
        UITrace::Take();
        if (transfer)
            EXPECT_FALSE(Deliver(new STransferServerPacket()));
        else
            EXPECT_TRUE(Group(kLeave, kPlayer));
        EXPECT_EQ(Traced(), Lines({"group 0"}));
        EXPECT_EQ(Place(), GroupMemberDialog::kPlace);
        EXPECT_EQ(panel_->GetLeaderState(), GroupMemberDialog::kNoLeader);
        EXPECT_EQ(BackgroundFrame(), GroupMemberDialog::kNoGroupFrame);
        for (int32_t i = 0; i < 12; ++i) EXPECT_FALSE(panel_->Button(i)->IsShown());
        Join(2);
    }
}

// A bar follows its member's character: found on the map it is enabled and watched, and its
// removal disables it; a member nobody has is asked for, once in five seconds.
TEST_F(GroupPanel, BarsFollowTheirCharacters) {
    Group(SUpdateGroupMembersPacket::kJoined, kWalker, 60, u"walker");
    Group(SUpdateGroupMembersPacket::kJoined, 4321, 60, u"away");
    HitbarButton* walker = panel_->Button(0);
    HitbarButton* away = panel_->Button(1);
    walker->Disable();
    requested_.clear();
    Advance(0);
    EXPECT_TRUE(walker->IsEnabled());
    EXPECT_NE(walker->GetObserved(), nullptr);
    EXPECT_EQ(requested_, (std::vector<uint32_t>{4321}));
    EXPECT_TRUE(away->IsEnabled());

    auto* removed = new SRemoveObjectsPacket();
    removed->objectId = kWalker;
    Event event(EventKind::NetworkData);
    event.packet.reset(removed);
    map_->OnPacketEvent(&event);
    event.ReleaseOwned();
    EXPECT_FALSE(walker->IsEnabled());
    EXPECT_EQ(walker->GetObserved(), nullptr);

    // The next refresh (a value change) asks again after five seconds, and finds the walker
    // once it is back.
    ticks_ += 5001;
    Group(SUpdateGroupMembersPacket::kValue, 4321, 10);
    Advance(1000);
    EXPECT_EQ(std::count(requested_.begin(), requested_.end(), 4321u), 2);
    PlaceFight(kMonster, kOtherMonster, kGroundItem, kWalker);
    Group(SUpdateGroupMembersPacket::kValue, kWalker, 10);
    Advance(1000);
    EXPECT_TRUE(walker->IsEnabled());
}

// The bar is as wide as the button and slides in from its left by the value; an empty bar shows
// nothing, a disabled one its own colour.
TEST_F(GroupPanel, BarsAsPixels) {
    Canvas canvas(200, 40);
    canvas.Create(0);
    Canvas* previous = Canvas::SetCurrent(&canvas);
    const Rect rect{0, 0, 13, 52};
    HitbarButton bar(&rect);
    bar.SetMaximum(100);
    const auto colour = [](int frame) {
        const worldgen::GroupBarColour c = worldgen::GroupBarColourOf(frame);
        return worldgen::Rgb565(c.r, c.g, c.b);
    };
    struct Case {
        uint8_t value;
        bool enabled;
        int32_t filled;
        int frame;
    } cases[] = {{0, true, 0, 2}, {50, true, 26, 6}, {100, true, 52, 6}, {50, false, 26, 4}, {0, false, 0, 0}};
    constexpr int32_t kTop = 10, kLeft = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value * 10 + c.enabled);
        bar.SetMember(GroupMember{c.value, 1, u""});
        bar.SetEnabled(c.enabled);
        EXPECT_EQ(bar.BarFrame(), c.frame);
        EXPECT_EQ(bar.BarLeft(kLeft), kLeft - 52 + c.filled);
        canvas.ResetDrawState();
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 200; ++x) canvas.GetPixels()[y * canvas.GetStride() + x] = 0;
        bar.Draw(kTop, kLeft);
        int32_t lit = 0;
        for (int32_t x = 0; x < 200; ++x) {
            const uint16_t p = canvas.GetPixels()[(kTop + 6) * canvas.GetStride() + x];
            if (p == 0) continue;
            EXPECT_EQ(p, colour(c.frame)) << x;
            EXPECT_GE(x, kLeft);
            ++lit;
        }
        EXPECT_EQ(lit, c.filled);
    }
    Canvas::SetCurrent(previous);
}

// While the map waits for an object target, a click on a member uses an object action on it;
// with another kind of action the click only ends the waiting.
TEST_F(GroupPanel, AnAimedActionIsUsedOnAMember) {
    ActionInventory actions;
    actions.Set(1, new ActionEntry(1, 0, 2, 1, 0, u"aid", u"", u"", 5, 0, 0, 0, 0, u"", 0));
    actions.Set(2, new ActionEntry(1, 0, 9, 1, 0, u"blink", u"", u"", 5, 0, 0, 0, 0, u"", 0));
    Group(SUpdateGroupMembersPacket::kJoined, kWalker, 60, u"walker");
    Advance(0);
    const Rect button = ButtonAt(0);
    const int32_t x = Place().left + button.left + 5, y = Place().top + button.top + 5;

    map_->BeginActionTargeting(2, 9);
    map_->SetTargetingMode(1);
    Mouse(EventKind::LeftButtonDown, x, y);
    Mouse(EventKind::LeftButtonUp, x, y);
    EXPECT_EQ(map_->GetTargetingMode(), 0);
    EXPECT_EQ(map_->GetTargetID(), 0u);
    EXPECT_FALSE(user_->HasPendingAction());

    std::vector<uint32_t> usedOn;
    MapPane::SetPacketSender([&](CPacket* packet) {
        if (auto* use = dynamic_cast<CUseActionPacket*>(packet)) usedOn.push_back(use->argument.objectId);
    });
    map_->BeginActionTargeting(1, 2);
    ASSERT_EQ(map_->GetTargetingMode(), 1);
    Mouse(EventKind::LeftButtonDown, x, y);
    Mouse(EventKind::LeftButtonUp, x, y);
    EXPECT_EQ(map_->GetTargetingMode(), 0);
    EXPECT_EQ(map_->GetTargetID(), kWalker);
    EXPECT_EQ(usedOn, (std::vector<uint32_t>{kWalker}));
    MapPane::SetPacketSender(nullptr);
}

// The panel is dragged by its background, not by its bars; a press outside the drag area is
// left to the panes beneath.
TEST_F(GroupPanel, DraggedByItsBackground) {
    Join(1);
    const Rect start = Place();
    EXPECT_TRUE(Mouse(EventKind::LeftButtonDown, start.left + 5, start.top + 5));
    Mouse(EventKind::MouseMove, start.left + 25, start.top - 35);
    Mouse(EventKind::LeftButtonUp, start.left + 25, start.top - 35);
    EXPECT_EQ(Place(), (Rect{start.top - 40, start.left + 20, start.bottom - 40, start.right + 20}));
    Mouse(EventKind::MouseMove, start.left + 100, start.top + 100);
    EXPECT_EQ(Place().left, start.left + 20);
    // Below the drag area (the bottom 13 rows of the short panel), in the panel's coordinates.
    Event below(EventKind::LeftButtonDown);
    below.x = 80;
    below.y = 168;
    EXPECT_FALSE(panel_->OnMouseEvent(&below));
}

// The experience bar's group button shows and hides the panel; the world reads whether it is up
// when the player leaves.
TEST_F(GroupPanel, TheBarsButtonTogglesThePanel) {
    CommunityDialogs link;
    CommunityLink::Install(&link);
    ExpBarDialog bar;
    panel_->Show(false);
    EXPECT_FALSE(CommunityLink::Get().IsGroupShown());
    bar.OnCommand(ExpBarDialog::kGroupButton, 0);
    EXPECT_TRUE(panel_->IsShown());
    EXPECT_TRUE(CommunityLink::Get().IsGroupShown());
    bar.OnCommand(ExpBarDialog::kPercent, 0);
    EXPECT_TRUE(panel_->IsShown());
    bar.OnCommand(ExpBarDialog::kGroupButton, 0);
    EXPECT_FALSE(CommunityLink::Get().IsGroupShown());
    CommunityLink::Uninstall(&link);
}

}  // namespace

}  // namespace grouppaneltest
