// The frame of the game screen over the test world's skin and the map screen, on the pane
// manager's clock: the map-name banner's timers, the position panel's text and drag, the right
// strip with stand-in side dialogs, the left strip's toggle, and the object information panel
// following what it is shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Event.h"
#include "app/UITrace.h"
#include "dialogs/DialogShell.h"
#include "dialogs/screen/DaBoyoControlPane.h"
#include "dialogs/screen/LeftIconsDialog.h"
#include "dialogs/screen/MapNameDialog.h"
#include "dialogs/screen/ObjectInfoDialog.h"
#include "dialogs/screen/RightIconsDialog.h"
#include "dialogs/screen/ScreenDialogs.h"
#include "dialogs/screen/UserPosDialog.h"
#include "graphics/ImageLib.h"
#include "net/NetServices.h"
#include "net/packets/SAddEquipmentPacket.h"
#include "net/packets/SDamageEffectPacket.h"
#include "net/packets/SMapSizePacket.h"
#include "net/packets/SMovePacket.h"
#include "net/packets/SRemoveObjectsPacket.h"
#include "net/packets/SShowObjectInfoPacket.h"
#include "net/packets/SUpdateGroupMembersPacket.h"
#include "net/packets/SUserPositionPacket.h"
#include "platform/Text.h"
#include "tests/support/SkinHolders.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFolder.h"
#include "tests/world/MapScreenFixture.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/controls/VariableWidthControlPane.h"
#include "ui/core/PaneRef.h"
#include "ui/dialogs/Holder.h"
#include "ui/dialogs/SkinMan.h"
#include "ui/text/TextEditControlPane.h"
#include "world/HumanObject.h"

namespace {

using Lines = std::vector<std::string>;

constexpr uint32_t kMonster = 501, kOtherMonster = 502, kGroundItem = 503, kWalker = 504;

class FrameDialogs : public MapScreen {
protected:
    FrameDialogs() : skins_(SkinPath(), u"") {
        // The packets delivered are let go of through the network services.
        NetLink::Install(&net_);
        ScreenLink::Install(&link_);
        UITrace::Enable(true);
        // The holders the game's entry makes, each in its place (the object information makes
        // its own).
        testsupport::MakeDialogHolders(skins_, {RightIconsDialog::kKind, RightIconsDialog::kStatusKind,
                                                RightIconsDialog::kCommunityKind, LeftIconsDialog::kKind,
                                                MapNameDialog::kKind});
        UITrace::Take();
    }
    ~FrameDialogs() override {
        skins_.CloseAllDialogs();
        if (UserPosDialog* panel = UserPosDialog::Instance()) panel->Retire();
        skins_.CloseAllHolders();
        bin_.Flush();
        bin_.Flush();
        UITrace::Enable(false);
        ScreenLink::Uninstall(&link_);
        NetLink::Uninstall(&net_);
    }

    std::u16string SkinPath() {
        testsupport::WriteDefaultSkin(dir_.Join("Default.skn"));
        return dir_.WJoin("Default.skn");
    }
    bool Mouse(uint8_t kind, int32_t x, int32_t y) {
        Event event(kind);
        event.x = x;
        event.y = y;
        return panes_.Route(&event);
    }
    // The clock moves in steps of 10 ms, so that timers set by timers fire in time.
    void Run(uint32_t ms) {
        for (uint32_t done = 0; done < ms; done += 10) Advance(std::min<uint32_t>(10, ms - done));
    }
    Lines Traced(const std::string& prefix) {
        Lines out;
        for (const std::string& line : UITrace::Take())
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }

    testsupport::TempDir dir_;
    SkinMan skins_;
    NetServices net_;
    ScreenDialogs link_;
};

// ---- The banner -----------------------------------------------------------------------------

// The banner holds for its display time (65535: the usual 4000 ms), then fades in 30 steps over
// about 1933 ms and goes; a long script time is read unsigned.
TEST_F(FrameDialogs, TheBannerHoldsFadesAndGoes) {
    struct Case {
        uint16_t displayMs;
        uint32_t holdMs;
    } cases[] = {{65535, 4000}, {1000, 1000}, {40000, 40000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.displayMs);
        PaneRef<MapNameDialog> banner = new MapNameDialog(u"Green Hills", c.displayMs);
        EXPECT_EQ(Traced("banner"), Lines({"banner shown Green Hills"}));
        EXPECT_EQ(map_->GetMapNameDialog(), banner.Get());
        VariableWidthControlPane* label = banner->Label();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(platform::ToUtf8(label->GetText()), "Green Hills");
        EXPECT_EQ(label->GetTextColor().a, 255);
        EXPECT_TRUE(banner->IsShown());
        Advance(c.holdMs - 1);
        EXPECT_EQ(label->drawMode, 0u);
        Advance(1);
        EXPECT_EQ(label->drawMode, MapNameDialog::kTranslucentMode);
        EXPECT_EQ(label->alpha, 29);
        Run(1000);
        EXPECT_GT(label->alpha, 0);
        EXPECT_LT(label->alpha, 29);
        Run(932);
        ASSERT_NE(banner.Get(), nullptr);
        EXPECT_GT(label->alpha, 0);
        Advance(1);
        EXPECT_EQ(map_->GetMapNameDialog(), nullptr);
        bin_.Flush();
        EXPECT_EQ(banner.Get(), nullptr);
        EXPECT_EQ(skins_.GetDialog(MapNameDialog::kKind), nullptr);
        EXPECT_EQ(Traced("banner"), Lines({"banner gone"}));
    }
}

// A second banner replaces the first at once; the first, deleted later, leaves the second the
// skin's.
TEST_F(FrameDialogs, ASecondBannerReplacesTheFirst) {
    link_.ShowMapName(u"First");
    auto* first = static_cast<MapNameDialog*>(map_->GetMapNameDialog());
    ASSERT_NE(first, nullptr);
    PaneRef<MapNameDialog> firstRef = first;
    link_.ShowMapName(u"Second");
    auto* second = static_cast<MapNameDialog*>(map_->GetMapNameDialog());
    ASSERT_NE(second, first);
    EXPECT_FALSE(first->IsRegistered());
    bin_.Flush();
    EXPECT_EQ(firstRef.Get(), nullptr);
    EXPECT_EQ(map_->GetMapNameDialog(), second);
    EXPECT_EQ(skins_.GetDialog(MapNameDialog::kKind), second);
    EXPECT_EQ(Traced("banner"), Lines({"banner shown First", "banner shown Second", "banner gone"}));
    Run(6000);
    bin_.Flush();
    EXPECT_EQ(map_->GetMapNameDialog(), nullptr);
}

// ---- The position panel -----------------------------------------------------------------------

TEST_F(FrameDialogs, ThePositionPanelShowsTheTileAndStaysOnTheScreen) {
    auto* panel = new UserPosDialog();
    Rect r;
    panel->GetParentRect(&r);
    EXPECT_EQ(r, UserPosDialog::kPlace);
    auto* put = new SUserPositionPacket();
    put->x = 5;
    put->y = 120;
    Deliver(put);
    EXPECT_EQ(platform::ToUtf8(panel->Text()->GetText()), "  5,120");
    auto* move = new SMovePacket();
    move->x = 1234;
    move->y = 7;
    Deliver(move);
    EXPECT_EQ(platform::ToUtf8(panel->Text()->GetText()), "1234,  7");

    // Dragged by the mouse's offset; past an edge it stops inside the screen.
    EXPECT_TRUE(Mouse(EventKind::LeftButtonDown, 650, 560));
    EXPECT_EQ(panel->GetFocusPart(), 0);
    EXPECT_TRUE(Mouse(EventKind::MouseMove, 640, 540));
    panel->GetParentRect(&r);
    EXPECT_EQ(r, (Rect{530, 623, 555, 725}));
    Mouse(EventKind::MouseMove, 900, 540);
    panel->GetParentRect(&r);
    EXPECT_EQ(r.right, 799);
    EXPECT_EQ(r.Width(), 102);
    Mouse(EventKind::MouseMove, -900, 900);
    panel->GetParentRect(&r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.bottom, 599);
    Mouse(EventKind::MouseMove, -900, -900);
    panel->GetParentRect(&r);
    EXPECT_EQ((Point{r.top, r.left}), (Point{0, 0}));
    EXPECT_TRUE(Mouse(EventKind::LeftButtonUp, 0, 0));
    // Released, a move elsewhere goes on.
    EXPECT_EQ(panel->GetFocusPart(), -1);
    Mouse(EventKind::MouseMove, 400, 300);
    panel->GetParentRect(&r);
    EXPECT_EQ((Point{r.top, r.left}), (Point{0, 0}));

    link_.ToggleUserPos();
    EXPECT_FALSE(panel->IsShown());
    EXPECT_FALSE(panel->IsPanelShown());
    link_.ToggleUserPos();
    EXPECT_TRUE(panel->IsShown());
}

// ---- The strips ------------------------------------------------------------------------------

// The right strip keeps one side dialog open, and is busy while it slides them.
TEST_F(FrameDialogs, TheRightStripKeepsOneSideDialogOpen) {
    std::vector<PaneRef<DialogPane>> sides;
    for (int32_t kind : {3, 4, 5, 30}) {
        auto* side = new DialogShell(kind);
        side->Show(false);
        sides.push_back(side);
    }
    auto* strip = new RightIconsDialog();
    std::vector<bool> busy;
    skins_.SetRedraw([&] { busy.push_back(strip->IsBusy()); });
    struct Step {
        int32_t button;
        std::vector<int32_t> open;  // of 3, 4, 5 and 30
    } steps[] = {{RightIconsDialog::kStatusButton, {3}},
                 {RightIconsDialog::kInventoryButton, {4}},
                 {RightIconsDialog::kSkillsButton, {5}},
                 {RightIconsDialog::kSkillsButton, {}},
                 {RightIconsDialog::kStatusButton, {3}},
                 {RightIconsDialog::kCommunityButton, {30}},
                 {RightIconsDialog::kInventoryButton, {4}},
                 {RightIconsDialog::kCommunityButton, {30}},
                 {RightIconsDialog::kCommunityButton, {}}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.button);
        strip->OnCommand(step.button, 0);
        std::vector<int32_t> open;
        for (int32_t kind : {3, 4, 5, 30})
            if (skins_.IsDialogVisible(kind)) open.push_back(kind);
        EXPECT_EQ(open, step.open);
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(strip->GetControl(RightIconsDialog::kStatusButton + i)->GetValue(),
                      skins_.IsDialogVisible(3 + i) ? 1 : 0);
        EXPECT_FALSE(strip->IsBusy());
    }
    ASSERT_FALSE(busy.empty());
    for (bool b : busy) EXPECT_TRUE(b);
    Lines shownStatus;
    for (const std::string& line : UITrace::Take())
        if (line == "show 3") shownStatus.push_back(line);
    EXPECT_EQ(shownStatus, Lines({"show 3", "show 3"}));
}

// The left strip's button shows and hides the object information it made.
TEST_F(FrameDialogs, TheLeftStripTogglesTheObjectInformation) {
    auto* strip = new LeftIconsDialog();
    ObjectInfoDialog* info = strip->GetObjectInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(skins_.GetDialog(ObjectInfoDialog::kKind), info);
    EXPECT_TRUE(skins_.IsDialogVisible(ObjectInfoDialog::kKind));
    // Its holder stands 15 right and 19 down.
    Rect r;
    skins_.GetHolder(ObjectInfoDialog::kHolder)->GetParentRect(&r);
    EXPECT_EQ((Point{r.top, r.left}), (Point{19, 15}));
    strip->OnCommand(LeftIconsDialog::kInfoButton, 0);
    EXPECT_FALSE(skins_.IsDialogVisible(ObjectInfoDialog::kKind));
    strip->OnCommand(LeftIconsDialog::kInfoButton, 0);
    EXPECT_TRUE(skins_.IsDialogVisible(ObjectInfoDialog::kKind));
    EXPECT_EQ(Traced("close 25"), Lines({"close 25"}));
    // Closing every dialog takes both; the strip's deletion does not delete the panel again.
    PaneRef<ObjectInfoDialog> panel = info;
    skins_.CloseAllDialogs();
    bin_.Flush();
    bin_.Flush();
    EXPECT_EQ(panel.Get(), nullptr);
}

// ---- The object information -----------------------------------------------------------------

class ObjectInformation : public FrameDialogs {
protected:
    ObjectInformation() {
        strip_ = new LeftIconsDialog();
        info_ = strip_->GetObjectInfo();
        PlaceUser(7, 1, Tile(20, 16));
        PlaceFight(kMonster, kOtherMonster, kGroundItem, kWalker);
        UITrace::Take();
    }
    void ShowInfo(uint32_t id, uint8_t kind, uint8_t gauge, uint8_t choice) {
        auto* packet = new SShowObjectInfoPacket();
        packet->objectId = id;
        packet->kind = kind;
        packet->gauge = gauge;
        packet->gaugeChoice = choice;
        EXPECT_TRUE(Deliver(packet));
    }
    bool Visible(int32_t control) { return info_->GetControl(control)->IsShown(); }
    int32_t Value(int32_t control) { return info_->GetControl(control)->GetValue(); }
    std::string Name() { return platform::ToUtf8(info_->NameLabel()->GetText()); }
    ImageControlPane* Cover() { return static_cast<ImageControlPane*>(info_->GetControl(ObjectInfoDialog::kCover)); }
    // Which of the gauges 2, 6 and 7 show.
    std::vector<int32_t> Gauges() {
        std::vector<int32_t> shown;
        for (int32_t g : {ObjectInfoDialog::kGauge, ObjectInfoDialog::kSecondGauge, ObjectInfoDialog::kWearGauge})
            if (Visible(g)) shown.push_back(g);
        return shown;
    }

    LeftIconsDialog* strip_ = nullptr;
    ObjectInfoDialog* info_ = nullptr;
};

// Starts empty; a ground item shows its picture and name and opens the cover, with no gauge;
// hidden, the panel takes nothing.
TEST_F(ObjectInformation, AGroundItemOpensTheCover) {
    EXPECT_FALSE(Visible(ObjectInfoDialog::kPicture));
    EXPECT_EQ(Name(), "");
    EXPECT_EQ(info_->GetItemSlot(), ObjectInfoDialog::kNoSlot);
    Cover()->Show(true);
    Cover()->SetFrame(0);
    link_.ShowObjectInfo(32769, Color{10, 20, 30, 255}, u"Red Apple");
    EXPECT_EQ(Traced("info"), Lines({"info item Red Apple"}));
    EXPECT_EQ(Name(), "Red Apple");
    EXPECT_EQ(info_->NameLabel()->GetTextColor().g, 20);
    EXPECT_TRUE(Visible(ObjectInfoDialog::kPicture));
    EXPECT_EQ(info_->Picture()->GetMode(), ImageControlPane::kFrame);
    EXPECT_EQ(info_->Picture()->GetFrame(), 1);
    EXPECT_EQ(Gauges(), std::vector<int32_t>{});
    EXPECT_FALSE(Visible(ObjectInfoDialog::kCount));
    // The cover opens a frame every 30 ms after 50 ms, and goes at its last frame.
    const int32_t frames = Cover()->GetFrameCount();
    ASSERT_GT(frames, 1);
    Advance(50);
    EXPECT_EQ(Cover()->GetFrame(), 1);
    Run(30 * static_cast<uint32_t>(frames));
    EXPECT_FALSE(Cover()->IsShown());

    skins_.ShowDialog(ObjectInfoDialog::kKind, false);
    EXPECT_EQ(Name(), "");
    info_->ShowObject(32770, u"Pear", nullptr);
    EXPECT_EQ(Name(), "");
    EXPECT_FALSE(Visible(ObjectInfoDialog::kPicture));
}

// Items of the player's: a stack shows its count as the cover closes, a worn item its wear in
// gauge 7 with the cover opening; other kinds only the picture and the name.
TEST_F(ObjectInformation, ItemsShowTheirCountOrTheirWear) {
    const Color tint{200, 10, 10, 255};
    info_->ShowItem(0, 12, 32768, u"Arrows", nullptr, &tint, 4);
    EXPECT_TRUE(Cover()->IsShown());
    EXPECT_EQ(Cover()->GetFrame(), Cover()->GetFrameCount() - 1);
    EXPECT_EQ(Gauges(), std::vector<int32_t>{});
    EXPECT_EQ(platform::ToUtf8(static_cast<TextEditControlPane*>(info_->GetControl(ObjectInfoDialog::kCount))->GetText()),
              "12");
    Run(50 + 30 * 10);
    EXPECT_EQ(Cover()->GetFrame(), 0);
    EXPECT_TRUE(Visible(ObjectInfoDialog::kCount));
    EXPECT_EQ(info_->GetItemSlot(), 4u);
    EXPECT_EQ(info_->Picture()->GetMode(), ImageControlPane::kImageObject);

    const Color noTint{255, 0, 255, 255};
    info_->ShowItem(1, 77, 32769, u"Helmet", nullptr, &noTint, 2);
    EXPECT_EQ(info_->Picture()->GetMode(), ImageControlPane::kAnimation);
    EXPECT_FALSE(Visible(ObjectInfoDialog::kCount));
    EXPECT_EQ(Gauges(), std::vector<int32_t>{ObjectInfoDialog::kWearGauge});
    EXPECT_EQ(Value(ObjectInfoDialog::kWearGauge), 77);
    // Its slot's wear follows; another slot's does not.
    auto* worn = new SAddEquipmentPacket();
    worn->slot = 3;
    worn->extra = 5;
    Deliver(worn);
    EXPECT_EQ(Value(ObjectInfoDialog::kWearGauge), 77);
    worn = new SAddEquipmentPacket();
    worn->slot = 2;
    worn->extra = 40;
    Deliver(worn);
    EXPECT_EQ(Value(ObjectInfoDialog::kWearGauge), 40);

    info_->ShowItem(9, 1, 32768, u"Odd", nullptr, &tint, 6);
    EXPECT_EQ(Name(), "Odd");
    EXPECT_EQ(Traced("info"), Lines({"info item Arrows", "info item Helmet", "info item Odd"}));
}

// A monster the server tells about: its portrait, its name and the chosen gauge; the panel then
// follows it until it leaves.
TEST_F(ObjectInformation, AMonsterIsFollowedUntilItLeaves) {
    ShowInfo(kMonster, 0, 64, 0);
    EXPECT_EQ(Traced("info"), Lines({"info 501 thing"}));
    EXPECT_EQ(info_->GetObserved(), map_->GetObjects()->FindByID(kMonster));
    EXPECT_EQ(Name(), "thing");
    EXPECT_FALSE(info_->Picture()->IsHumanMode());
    EXPECT_EQ(info_->Picture()->GetMode(), ImageControlPane::kFrame);
    Rect r;
    info_->Picture()->GetRect(&r);
    EXPECT_EQ(info_->Picture()->GetImageOffset(), (Point{r.Height() / 2 + 6, r.Width() / 2}));
    // The world's portrait of the beetle (16385): Portrait.dat entry 0, object 1.
    Rect portrait;
    ASSERT_NE(ImageLib::Instance(), nullptr);
    EXPECT_TRUE(ImageLib::Instance()->GetFrameRect(YPFObject(ObjectInfoDialog::kPortraitSlot, 0, 1), 0, portrait));
    EXPECT_GT(portrait.Width(), 0);
    EXPECT_EQ(Gauges(), std::vector<int32_t>{ObjectInfoDialog::kGauge});
    EXPECT_EQ(Value(ObjectInfoDialog::kGauge), 64);
    ShowInfo(kMonster, 0, 30, 1);
    EXPECT_EQ(Gauges(), std::vector<int32_t>{ObjectInfoDialog::kSecondGauge});
    EXPECT_EQ(Value(ObjectInfoDialog::kSecondGauge), 30);
    ShowInfo(kMonster, 0, 50, 0);

    // The following table, one row per message.
    auto* damage = new SDamageEffectPacket();
    damage->second.raw = kMonster;
    damage->life = 12;
    Deliver(damage);
    EXPECT_EQ(Value(ObjectInfoDialog::kGauge), 50) << "without the detail block";
    damage = new SDamageEffectPacket();
    damage->second.raw = kMonster;
    damage->flags = SDamageEffectPacket::kDetail;
    damage->life = 12;
    Deliver(damage);
    EXPECT_EQ(Value(ObjectInfoDialog::kGauge), 12);
    auto* drawn = new SDrawObjectsPacket();
    SDrawObjectsPacket::Object record;
    record.kind = 1;
    record.id = kMonster;
    record.x = 18;
    record.y = 17;
    record.number = 16385;
    record.values[0] = 2;
    record.values[1] = 88;
    record.name = u"thing";
    drawn->objects.push_back(record);
    Deliver(drawn);
    EXPECT_EQ(info_->GetGaugeByte(), 88);
    Advance(0);
    EXPECT_EQ(Value(ObjectInfoDialog::kGauge), 88);

    // It leaves the view: the panel empties at once.
    auto* removed = new SRemoveObjectsPacket();
    removed->objectId = kMonster;
    Deliver(removed);
    EXPECT_EQ(info_->GetObserved(), nullptr);
    EXPECT_FALSE(Visible(ObjectInfoDialog::kPicture));
    EXPECT_EQ(Name(), "");

    // A map change forgets the object too.
    ShowInfo(kOtherMonster, 0, 10, 0);
    ASSERT_NE(info_->GetObserved(), nullptr);
    Deliver(new SMapSizePacket());
    EXPECT_EQ(info_->GetObserved(), nullptr);
    EXPECT_EQ(Name(), "");
}

// A character is drawn as its figure, one in monster form as the monster's portrait; its data
// changes refresh the gauge; ids never seen and unknown kinds change nothing else.
TEST_F(ObjectInformation, CharactersAndWhatIsNotThere) {
    ShowInfo(kWalker, 1, 70, 0);
    EXPECT_EQ(Traced("info"), Lines({"info 504 walker"}));
    EXPECT_TRUE(info_->Picture()->IsHumanMode());
    Rect r;
    info_->Picture()->GetRect(&r);
    EXPECT_EQ(info_->Picture()->GetImageOffset(), (Point{r.Height() + 10, r.Width() / 2}));
    auto* group = new SUpdateGroupMembersPacket();
    group->subType = SUpdateGroupMembersPacket::kValue;
    group->memberId = kWalker;
    group->value = 33;
    Deliver(group);
    Advance(0);
    EXPECT_EQ(Value(ObjectInfoDialog::kGauge), 33);

    auto* walker = dynamic_cast<HumanObject*>(map_->GetObjects()->FindByID(kWalker));
    ASSERT_NE(walker, nullptr);
    HumanLook look;
    walker->GetLook(look);
    look.flags |= HumanLook::kMonsterForm;
    look.body = 2;
    walker->SetAppearance(look);
    ShowInfo(kWalker, 1, 70, 0);
    EXPECT_FALSE(info_->Picture()->IsHumanMode());
    EXPECT_EQ(info_->Picture()->GetMode(), ImageControlPane::kFrame);
    EXPECT_EQ(info_->Picture()->GetImageOffset(), (Point{r.Height() / 2, r.Width() / 2}));

    // An id never seen: nothing is followed, what shows stays; a kind of neither: no picture, an
    // empty name.
    ShowInfo(999, 0, 5, 0);
    EXPECT_EQ(info_->GetObserved(), nullptr);
    EXPECT_EQ(Name(), "walker");
    ShowInfo(kWalker, 5, 5, 7);
    EXPECT_EQ(Name(), "");
    EXPECT_EQ(info_->Picture()->GetMode(), ImageControlPane::kEmpty);
    EXPECT_FALSE(info_->Picture()->IsHumanMode());

    // Hidden, the panel takes the message and shows nothing.
    skins_.ShowDialog(ObjectInfoDialog::kKind, false);
    UITrace::Take();
    ShowInfo(kMonster, 0, 5, 0);
    EXPECT_EQ(Traced("info"), Lines{});
}

}  // namespace
