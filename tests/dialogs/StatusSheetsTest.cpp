// The status sheet, the gauges and the experience bar over the test world's skin and the map
// screen, fed status messages through the pane manager: the sheet's table of controls, the bonus
// buttons with the focus they may hold and the codes they send, the gauges' maxima and values at
// their limits, the bar's percentage and its reply rules, the state animation, and the screen
// link's calls.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/Event.h"
#include "app/LanguageMan.h"
#include "dialogs/screen/ExpBarDialog.h"
#include "dialogs/screen/HitManaStaminaDialog.h"
#include "dialogs/screen/NumberControl.h"
#include "dialogs/screen/ScreenDialogs.h"
#include "dialogs/screen/StatusDialog.h"
#include "graphics/YPFState.h"
#include "net/NetServices.h"
#include "net/packets/CAddAbilityPacket.h"
#include "net/packets/SObjectInfoReplyPacket.h"
#include "net/packets/SStatusPacket.h"
#include "tests/dialogs/ObjectInfoReply.h"
#include "tests/support/SkinHolders.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFolder.h"
#include "tests/world/MapScreenFixture.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/core/PaneRef.h"
#include "ui/dialogs/Holder.h"
#include "ui/dialogs/SkinMan.h"
#include "ui/text/TextEditControlPane.h"
#include "world/Status.h"

namespace {

constexpr uint32_t kPlayerId = 7;
constexpr uint8_t kJob = 3;

struct Shown {
    std::wstring text;
    uint8_t set;
    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& shown, std::ostream* os) {
    *os << std::string(shown.text.begin(), shown.text.end()) << " in set " << int(shown.set);
}

class StatusSheets : public MapScreen {
protected:
    StatusSheets() : skins_(SkinPath(), u"") {
        // Packets the panes are done with are let go of through the network services.
        NetLink::Install(&net_);
        ScreenLink::Install(&link_);
        MapPane::SetPacketSender([this](CPacket* packet) {
            if (auto* add = dynamic_cast<CAddAbilityPacket*>(packet)) added_.push_back(add->ability);
        });
        new Status(u"Bob");
        testsupport::MakeDialogHolders(skins_, {StatusDialog::kKind, HitManaStaminaDialog::kKind});
        sheet_ = new StatusDialog();
        gauges_ = new HitManaStaminaDialog();
        bar_ = new ExpBarDialog();
    }
    ~StatusSheets() override {
        delete sheet_.Get();
        delete gauges_.Get();
        delete bar_.Get();
        skins_.CloseAllHolders();
        bin_.Flush();
        delete Status::Instance();
        ScreenLink::Uninstall(&link_);
        NetLink::Uninstall(&net_);
    }

    std::u16string SkinPath() {
        testsupport::WriteDefaultSkin(dir_.Join("Default.skn"));
        return dir_.WJoin("Default.skn");
    }
    // The player's character, of the job, on map 1.
    void PlaceJobbedUser() {
        UserObject* user = PlaceUser(kPlayerId, 1, Tile(20, 16));
        HumanLook look;
        user->GetLook(look);
        look.job = kJob;
        user->SetAppearance(look);
        user->SetInfo(0, u"Hero", 100);
    }
    static SStatusPacket* Maxima(uint32_t hit, uint32_t mana, uint32_t stamina) {
        auto* packet = new SStatusPacket();
        packet->flags = SStatusPacket::kMaxima;
        packet->maxHit = hit;
        packet->maxMana = mana;
        packet->maxStamina = stamina;
        return packet;
    }
    static SStatusPacket* Points(uint32_t hit, uint32_t mana, uint32_t stamina) {
        auto* packet = new SStatusPacket();
        packet->flags = SStatusPacket::kPoints;
        packet->hit = hit;
        packet->mana = mana;
        packet->stamina = stamina;
        return packet;
    }
    static SStatusPacket* Experience(uint16_t percent) {
        auto* packet = new SStatusPacket();
        packet->flags = SStatusPacket::kExperience;
        packet->experienceWord = percent;
        return packet;
    }
    static Shown NumberOf(DialogPane* dialog, int32_t index) {
        auto* number = dynamic_cast<NumberControl*>(dialog->GetControl(index));
        if (!number) return {L"(none)", 0};
        return {number->GetText(), number->GetDigitSet()};
    }
    std::u16string TextOf(int32_t index) {
        auto* label = dynamic_cast<TextEditControlPane*>(sheet_->GetControl(index));
        return label ? std::u16string(label->GetText()) : u"(none)";
    }
    ControlPane* Gauge(int32_t i) { return gauges_->GetControl(HitManaStaminaDialog::kFirstBar + i); }
    Shown GaugeNumber(int32_t i) { return NumberOf(gauges_.Get(), HitManaStaminaDialog::kFirstNumber + i); }

    testsupport::TempDir dir_;
    SkinMan skins_;
    NetServices net_;
    LanguageMan strings_{1};
    ScreenDialogs link_;
    PaneRef<StatusDialog> sheet_;
    PaneRef<HitManaStaminaDialog> gauges_;
    PaneRef<ExpBarDialog> bar_;
    std::vector<uint8_t> added_;
};

// Before any status message the numbers show their first texts, and the group button is off.
TEST_F(StatusSheets, NumbersStartWithTheirFirstTexts) {
    EXPECT_EQ(NumberOf(sheet_.Get(), StatusDialog::kLevel), (Shown{L"0", 0}));
    EXPECT_EQ(GaugeNumber(2), (Shown{L"0/0", 0}));
    EXPECT_EQ(NumberOf(bar_.Get(), ExpBarDialog::kPercent), (Shown{L"0%", 0}));
    EXPECT_FALSE(bar_->GetControl(ExpBarDialog::kGroupButton)->IsEnabled());
}

// One full status message fills every control of the sheet, each number in its grade's set; the
// message goes on to the map screen.
TEST_F(StatusSheets, TheSheetShowsEveryValueInItsGrade) {
    PlaceJobbedUser();
    auto* packet = new SStatusPacket();
    packet->flags = SStatusPacket::kMaxima | SStatusPacket::kPoints | SStatusPacket::kExperience | SStatusPacket::kText;
    packet->level = 12;
    packet->maxHit = 300;
    packet->maxMana = 200;
    packet->maxStamina = 0x90000000u;
    const uint8_t abilities[6] = {11, 22, 33, 44, 55, static_cast<uint8_t>(-25)};
    std::copy(std::begin(abilities), std::end(abilities), packet->abilities);
    // Grades: hit 1, mana 2, stamina 3; abilities 1 to 5: 0, 1, 2, 3, 1.
    packet->grades = 1 | 2 << 2 | 3 << 4 | 0 << 6 | 1 << 8 | 2 << 10 | 3 << 12 | 1 << 14;
    packet->number = 0xFFFFFFFFu;
    const uint8_t bytes2[5] = {3, 0, 0, static_cast<uint8_t>(-7), 0};
    std::copy(std::begin(bytes2), std::end(bytes2), packet->bytes2);
    packet->hit = 250;
    packet->mana = 400;
    packet->stamina = 0x80000001u;
    packet->experience = 4000000000u;
    packet->text = u"Blessed";
    Deliver(packet);

    struct Row {
        int32_t control;
        Shown shown;
    };
    const Row rows[] = {
        {StatusDialog::kLevel, {L"12", 0}},
        {5, {L"11", 0}},
        {6, {L"44", 3 % 3}},  // grade 3 draws with set 0
        {7, {L"22", 1}},
        {8, {L"33", 2}},
        {9, {L"55", 1}},
        {StatusDialog::kValueL, {L"4000000000", 0}},
        {StatusDialog::kSignedGrade, {L"-25", 0}},
        {StatusDialog::kValueF, {L"-1", 0}},
        {StatusDialog::kValueK, {L"-7", 0}},
        {StatusDialog::kHit, {L"250/300", 1}},
        {StatusDialog::kMana, {L"200/200", 2}},
        // Stamina is signed on the sheet.
        {StatusDialog::kStamina, {L"-2147483647/-1879048192", 0}},
        {StatusDialog::kBonusPoints, {L"3", 0}},
    };
    for (const Row& row : rows) EXPECT_EQ(NumberOf(sheet_.Get(), row.control), row.shown) << "control " << row.control;
    EXPECT_EQ(TextOf(StatusDialog::kName), u"Hero");
    EXPECT_EQ(TextOf(StatusDialog::kJob), u"Wizard");
    EXPECT_EQ(TextOf(StatusDialog::kStatusText), u"Blessed");
    // A negative grade: the emblem of the negative grades (object 7), frame 0 from -1 to -30.
    auto* emblem = dynamic_cast<ImageControlPane*>(sheet_->GetControl(StatusDialog::kJobEmblem));
    ASSERT_NE(emblem, nullptr);
    EXPECT_TRUE(emblem->IsShown());
    EXPECT_EQ(emblem->GetFrame(), 0);
    // The map screen updated the record too.
    EXPECT_EQ(Status::Instance()->level, 12);
    // The gauge prints stamina unsigned.
    EXPECT_EQ(GaugeNumber(2), (Shown{L"2147483649/2415919104", 0}));
}

// Without the player's character the name, the job and the emblem stay as they were; the rest
// is filled. A job with no emblem row hides the emblem.
TEST_F(StatusSheets, TheCharactersFieldsNeedTheCharacter) {
    auto* packet = Maxima(10, 10, 10);
    packet->level = 4;
    Deliver(packet);
    EXPECT_EQ(NumberOf(sheet_.Get(), StatusDialog::kLevel), (Shown{L"4", 0}));
    EXPECT_EQ(TextOf(StatusDialog::kName), u"");
    EXPECT_EQ(TextOf(StatusDialog::kJob), u"");

    PlaceJobbedUser();
    HumanLook look;
    UserObject::Instance()->GetLook(look);
    look.job = 9;
    UserObject::Instance()->SetAppearance(look);
    packet = Maxima(10, 10, 10);
    packet->abilities[5] = 40;
    Deliver(packet);
    EXPECT_FALSE(sheet_->GetControl(StatusDialog::kJobEmblem)->IsShown());
    EXPECT_EQ(TextOf(StatusDialog::kName), u"Hero");
}

// Bonus points show the five buttons and the count; none left hides them, and the focus that a
// shown button could hold goes, whoever holds it.
TEST_F(StatusSheets, BonusPointsShowTheButtonsAndTheirLossTakesTheFocus) {
    auto points = [&](uint8_t bonus) {
        auto* packet = Maxima(10, 10, 10);
        packet->bytes2[0] = bonus;
        Deliver(packet);
    };
    points(3);
    for (int32_t i = 17; i <= 22; ++i) EXPECT_TRUE(sheet_->GetControl(i)->IsShown()) << i;
    EXPECT_EQ(NumberOf(sheet_.Get(), StatusDialog::kBonusPoints), (Shown{L"3", 0}));

    panes_.SetFocus(sheet_->GetControl(19), 0);
    points(0);
    for (int32_t i = 17; i <= 22; ++i) EXPECT_FALSE(sheet_->GetControl(i)->IsShown()) << i;
    EXPECT_EQ(panes_.GetFocusPane(), nullptr);

    // Hidden already: nobody's focus is touched.
    panes_.SetFocus(map_.get(), 0);
    points(0);
    EXPECT_EQ(panes_.GetFocusPane(), map_.get());
    points(1);
    panes_.SetFocus(map_.get(), 0);
    points(0);
    EXPECT_EQ(panes_.GetFocusPane(), nullptr);
}

// Buttons 17 to 21 raise abilities 1, 5, 3, 4 and 2 by their codes; the other controls send
// nothing.
TEST_F(StatusSheets, TheRaiseButtonsSendTheirAbilityCodes) {
    for (int32_t index = 0; index < sheet_->GetControlCount() + 1; ++index) sheet_->OnCommand(index, 0);
    sheet_->OnCommand(-1, 0);
    EXPECT_EQ(added_, (std::vector<uint8_t>{1, 16, 4, 8, 2}));
}

// New maxima lower the gauges' current values; current values are lowered to the maxima; the
// bars keep values past the signed range at their top.
TEST_F(StatusSheets, GaugesFollowMaximaAndValues) {
    Deliver(Maxima(100, 50, 80));
    Deliver(Points(90, 50, 80));
    EXPECT_EQ(GaugeNumber(0), (Shown{L"90/100", 0}));
    EXPECT_EQ(Gauge(0)->GetValue(), 90);
    EXPECT_EQ(Gauge(0)->GetMaximum(), 100);

    Deliver(Maxima(60, 70, 80));
    EXPECT_EQ(GaugeNumber(0), (Shown{L"60/60", 0}));
    EXPECT_EQ(Gauge(0)->GetValue(), 60);
    EXPECT_EQ(GaugeNumber(1), (Shown{L"50/70", 0}));
    EXPECT_EQ(Gauge(1)->GetValue(), 50);

    // Values above the maxima are lowered to them.
    Deliver(Points(1000, 1, 80));
    EXPECT_EQ(GaugeNumber(0), (Shown{L"60/60", 0}));
    EXPECT_EQ(Gauge(0)->GetValue(), 60);
    EXPECT_EQ(GaugeNumber(1), (Shown{L"1/70", 0}));

    // At the limits of the wire: the numbers in full, the bars at their signed top.
    Deliver(Maxima(0xFFFFFFFFu, 0x80000000u, 0));
    Deliver(Points(0xFFFFFFFFu, 0x7FFFFFFFu, 5));
    EXPECT_EQ(GaugeNumber(0), (Shown{L"4294967295/4294967295", 0}));
    EXPECT_EQ(Gauge(0)->GetMaximum(), INT32_MAX);
    EXPECT_EQ(Gauge(0)->GetValue(), INT32_MAX);
    EXPECT_EQ(GaugeNumber(1), (Shown{L"2147483647/2147483648", 0}));
    EXPECT_EQ(Gauge(1)->GetValue(), INT32_MAX);
    EXPECT_EQ(GaugeNumber(2), (Shown{L"0/0", 0}));
    EXPECT_EQ(Gauge(2)->GetValue(), 0);
    // The gauges never take the grades.
    auto* graded = Maxima(10, 10, 10);
    graded->grades = 0x3F;
    Deliver(graded);
    EXPECT_EQ(GaugeNumber(0).set, 0);
}

// The percentage is lowered to 100; messages without the block leave the bar.
TEST_F(StatusSheets, TheExperienceBarShowsItsPercentage) {
    const ControlPane* bar = bar_->GetControl(ExpBarDialog::kBar);
    for (auto [percent, value, text] : {std::tuple<uint16_t, int32_t, const wchar_t*>{57, 57, L"57%"},
                                        {250, 100, L"100%"}, {0xFFFF, 100, L"100%"}, {0, 0, L"0%"}}) {
        Deliver(Experience(percent));
        EXPECT_EQ(bar->GetMaximum(), 100);
        EXPECT_EQ(bar->GetValue(), value) << percent;
        EXPECT_EQ(NumberOf(bar_.Get(), ExpBarDialog::kPercent), (Shown{text, 0}));
    }
    Deliver(Experience(30));
    Deliver(Maxima(1, 1, 1));
    EXPECT_EQ(bar->GetValue(), 30);
}

// Only the full reply about the player's character with its name block alone sets the group
// button, and it goes no further; every other reply passes and changes nothing.
TEST_F(StatusSheets, TheGroupButtonFollowsThePlayersOwnReply) {
    const auto reply = MakeObjectInfoReply;
    const ControlPane* group = bar_->GetControl(ExpBarDialog::kGroupButton);
    // No character yet.
    EXPECT_FALSE(Deliver(reply(11, kPlayerId, 1, 1)));
    EXPECT_FALSE(group->IsEnabled());
    PlaceJobbedUser();
    struct Case {
        uint8_t kind;
        uint32_t id;
        uint8_t flags;
        uint32_t switches;
        bool handled;
        bool enabled;
    };
    const Case cases[] = {
        {11, kPlayerId, 1, 1, true, true},
        {11, kPlayerId, 1, 0xFFFFFFFEu, true, false},
        {11, kPlayerId, 1, 3, true, true},
        {6, kPlayerId, 1, 0, false, true},  // the short reply's flags mean something else
        {11, kPlayerId, 3, 0, false, true},
        {11, kPlayerId, 0, 0, false, true},
        {11, kPlayerId + 1, 1, 0, false, true},
        {11, 0, 1, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.id) + " " + std::to_string(c.flags));
        EXPECT_EQ(Deliver(reply(c.kind, c.id, c.flags, c.switches)), c.handled);
        EXPECT_EQ(group->IsEnabled() != 0, c.enabled);
    }
}

// None of the three keeps the status message: the map screen and the other dialogs see it too.
TEST_F(StatusSheets, TheStatusMessageGoesOn) {
    Event event(EventKind::NetworkData);
    event.packet.reset(Maxima(5, 5, 5));
    EXPECT_FALSE(sheet_->OnPacketEvent(&event));
    EXPECT_FALSE(gauges_->OnPacketEvent(&event));
    EXPECT_FALSE(bar_->OnPacketEvent(&event));
    event.ReleaseOwned();
}

// Every mouse event on the bar stops there.
TEST_F(StatusSheets, TheExperienceBarKeepsTheMouse) {
    for (uint8_t kind : {EventKind::MouseMove, EventKind::LeftButtonDown, EventKind::LeftButtonUp,
                         EventKind::RightButtonDown, EventKind::Wheel}) {
        Event event(kind);
        EXPECT_TRUE(bar_->OnMouseEvent(&event)) << int(kind);
    }
}

// The state animation: a player over the fixed place, replaced by the next state, gone with 0;
// the screen link reaches the sheet.
TEST_F(StatusSheets, TheStateAnimationPlaysInItsPlace) {
    const int32_t controls = sheet_->GetControlCount();
    ScreenLink::Get().SetStateAnimation(2);
    ImageControlPane* first = sheet_->GetStateAnimation();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(sheet_->GetControlCount(), controls + 1);
    EXPECT_EQ(first->GetMode(), ImageControlPane::kAnimation);
    ASSERT_NE(first->GetPlayer(), nullptr);
    EXPECT_EQ(first->GetPlayer()->GetState(), 0);
    Rect r;
    first->GetParentRect(&r);
    EXPECT_EQ(r, (Rect{10, 30, 80, 100}));

    ScreenLink::Get().SetStateAnimation(5);
    EXPECT_EQ(sheet_->GetControlCount(), controls + 1);
    EXPECT_NE(sheet_->GetStateAnimation(), nullptr);
    ScreenLink::Get().SetStateAnimation(0);
    EXPECT_EQ(sheet_->GetStateAnimation(), nullptr);
    EXPECT_EQ(sheet_->GetControlCount(), controls);

    // RefreshStatus fills the sheet from the record.
    Status::Instance()->level = 33;
    ScreenLink::Get().RefreshStatus();
    EXPECT_EQ(NumberOf(sheet_.Get(), StatusDialog::kLevel), (Shown{L"33", 0}));
}

}  // namespace
