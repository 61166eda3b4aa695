// The character information and its legend over the test world's skin and the map screen, fed
// object information replies through the pane manager beside the experience bar and the group
// panel: which replies each takes, the cells by slot, the emblem, the posture, the buttons on the
// player and on another character (on the pane manager's clock), the legend's pages and lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/community/GroupMemberDialog.h"
#include "dialogs/info/HumanInfoDialog.h"
#include "dialogs/info/LegendDialog.h"
#include "dialogs/items/EquipControlPane.h"
#include "dialogs/screen/ExpBarDialog.h"
#include "net/packets/SObjectInfoReplyPacket.h"
#include "tests/dialogs/ItemsScreenFixture.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/controls/ScrollableControlPane.h"
#include "ui/text/TextEditControlPane.h"
#include "ui/text/TextEditPane.h"
#include "world/HumanObject.h"

namespace characterinfotest {

namespace {

constexpr uint32_t kPlayer = 101;
constexpr uint32_t kWalker = 504, kAbsent = 777;
constexpr uint8_t kJob = 1;

using Reply = SObjectInfoReplyPacket;

class CharacterInfo : public ItemsScreen {
protected:
    CharacterInfo() {
        PlaceUser(kPlayer, 1, Tile(20, 16));
        UserObject::Instance()->SetInfo(0, u"Hero", 100);
        PlaceFight(501, 502, 503, kWalker);
        Dress(kWalker, kJob, 3);
        for (int32_t kind : {HumanInfoDialog::kKind, LegendDialog::kKind, ExpBarDialog::kKind}) {
            const int32_t index = skins_.GetDialogEntry(kind).holder;
            if (skins_.GetHolder(index)) continue;
            Holder* holder = skins_.CreateHolder(index, 0);
            holder->Register(&holder->GetRect(), nullptr, nullptr, 2);
        }
        bar_ = new ExpBarDialog();
        group_ = new GroupMemberDialog();
        group_->Show(false);
        info_ = new HumanInfoDialog();
        legend_ = new LegendDialog();
        skins_.ShowDialog(HumanInfoDialog::kKind, false);
        skins_.ShowDialog(LegendDialog::kKind, false);
        UITrace::Take();
    }
    ~CharacterInfo() override { delete group_.Get(); }

    void Dress(uint32_t id, uint8_t job, uint8_t style) {
        auto* human = dynamic_cast<HumanObject*>(map_->GetObjects()->FindByID(id));
        ASSERT_NE(human, nullptr);
        HumanLook look;
        human->GetLook(look);
        look.job = job;
        look.style = style;
        human->SetAppearance(look);
    }
    static Reply* Info(uint32_t id, uint8_t flags = 9, uint8_t kind = 11) {
        auto* reply = new Reply();
        reply->kind = kind;
        reply->objectId = id;
        reply->flags = flags;
        reply->name = u"the text";
        return reply;
    }
    bool Visible(int32_t kind) const { return skins_.IsDialogVisible(kind); }
    ControlPane* Control(DialogPane* dialog, int32_t index) { return dialog->GetControl(index); }
    std::u16string Label(int32_t index) {
        auto* label = dynamic_cast<TextEditControlPane*>(info_->GetControl(index));
        return label ? std::u16string(label->GetText()) : u"(none)";
    }
    EquipControlPane* Cell(int32_t slot) {
        return dynamic_cast<EquipControlPane*>(info_->GetControl(HumanInfoDialog::kFirstCell + slot - 1));
    }
    void Click(DialogPane* dialog, int32_t index) {
        ControlPane* control = dialog->GetControl(index);
        ASSERT_NE(control, nullptr);
        Mouse(EventKind::LeftButtonDown, On(control, 3, 3));
        Mouse(EventKind::LeftButtonUp, On(control, 3, 3));
    }
    // The information shown about the character, its switches as given.
    void ShowInfo(uint32_t id, uint32_t switches) {
        Reply* reply = Info(id);
        reply->switches = switches;
        ASSERT_TRUE(Deliver(reply));
        ASSERT_TRUE(Visible(HumanInfoDialog::kKind));
        TakeSent();
        UITrace::Take();
    }
    static Color Colour(StaticTextControlPane* text) { return text->GetTextPane()->StyleAt(0).color; }
    PaneScrollerControlPane* List() { return legend_->GetList(); }
    ElemDialog* Line(int32_t i) { return dynamic_cast<ElemDialog*>(List()->GetPane(i)); }

    PaneRef<ExpBarDialog> bar_;
    PaneRef<GroupMemberDialog> group_;
    PaneRef<HumanInfoDialog> info_;
    PaneRef<LegendDialog> legend_;
};

// Only a full reply with the name block and the worn pieces alone fills the information; one
// about a character the map does not hold takes its text and leaves the dialog out.
TEST_F(CharacterInfo, TheInformationTakesOnlyTheFullReplyOfBlocksZeroAndThree) {
    struct Case {
        uint8_t kind;
        uint8_t flags;
        uint32_t id;
        bool handled;
        bool shown;
    };
    const Case cases[] = {
        {6, 9, kWalker, false, false},   {11, 11, kWalker, false, false}, {11, 1, kWalker, false, false},
        {11, 8, kWalker, false, false},  {11, 9, kAbsent, true, false},   {11, 9, kWalker, true, true},
        {11, 9, kPlayer, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.flags) + " " + std::to_string(c.id));
        skins_.ShowDialog(HumanInfoDialog::kKind, false);
        EXPECT_EQ(Deliver(Info(c.id, c.flags, c.kind)), c.handled);
        EXPECT_EQ(Visible(HumanInfoDialog::kKind), c.shown);
        if (c.handled) {
            EXPECT_EQ(info_->GetShownId(), c.id);
        }
    }
    EXPECT_EQ(Label(HumanInfoDialog::kText), u"the text");
    EXPECT_EQ(Label(HumanInfoDialog::kName), u"Hero");
    Deliver(Info(kWalker));
    EXPECT_EQ(Label(HumanInfoDialog::kName), u"walker");
    EXPECT_EQ(Label(HumanInfoDialog::kJob), std::u16string(strings_.GetString(HumanInfoDialog::kJobString + kJob)));
    EXPECT_EQ(Traced("character"), (Lines{"character 504 walker", "character 101 Hero", "character 504 walker"}));
}

// Each worn piece goes into the cell of its slot; slot 0 has none, and the next reply empties the
// cells it does not fill.
TEST_F(CharacterInfo, WornPiecesFillTheCellsOfTheirSlots) {
    Reply* first = Info(kWalker);
    first->equipment = {{0, 0x8003, {}, u"ring"}, {1, 0x8001, {255, 0, 255, 255}, u"cap"},
                        {16, 0x8002, {10, 20, 30, 255}, u"boots"}, {7, 0x8004, {255, 0, 255, 255}, u"belt"}};
    ASSERT_TRUE(Deliver(first));
    EXPECT_EQ(Cell(1)->GetIcon(), 0x8001);
    EXPECT_EQ(Cell(16)->GetIcon(), 0x8002);
    EXPECT_EQ(Cell(16)->GetTint(), (Color{10, 20, 30, 255}));
    EXPECT_EQ(Cell(7)->GetIcon(), 0x8004);
    for (int32_t slot : {2, 3, 15}) EXPECT_EQ(Cell(slot)->GetIcon(), 0) << slot;
    Reply* second = Info(kWalker);
    second->equipment = {{2, 0x8005, {255, 0, 255, 255}, u"hat"}};
    ASSERT_TRUE(Deliver(second));
    EXPECT_EQ(Cell(2)->GetIcon(), 0x8005);
    for (int32_t slot : {1, 7, 16}) EXPECT_EQ(Cell(slot)->GetIcon(), 0) << slot;
}

// The emblem of the job at the reply's signed grade, or none; the posture of the look's state.
TEST_F(CharacterInfo, TheEmblemFollowsTheSignedGradeAndThePostureTheLook) {
    auto* emblem = dynamic_cast<ImageControlPane*>(info_->GetControl(HumanInfoDialog::kEmblem));
    ASSERT_NE(emblem, nullptr);
    struct Case {
        uint8_t job;
        int8_t grade;
        bool shown;
        uint16_t frame;
    };
    for (const Case& c : {Case{1, 15, true, 1}, Case{1, 0, false, 0}, Case{1, -40, true, 1}, Case{0, 50, false, 0},
                          Case{1, 100, false, 0}, Case{2, 100, true, 8}}) {
        SCOPED_TRACE(std::to_string(c.job) + " " + std::to_string(c.grade));
        Dress(kWalker, c.job, 3);
        Reply* reply = Info(kWalker);
        reply->nameByte1 = static_cast<uint8_t>(c.grade);
        ASSERT_TRUE(Deliver(reply));
        EXPECT_EQ(emblem->IsShown(), c.shown);
        if (c.shown) {
            EXPECT_EQ(emblem->GetFrame(), c.frame);
        }
    }
    ASSERT_NE(info_->GetStateAnimation(), nullptr);
    Rect r;
    info_->GetStateAnimation()->GetParentRect(&r);
    EXPECT_EQ(r, HumanInfoDialog::kStateAnimationRect);
    // A state the animations do not have still plays (nothing); 0 plays none.
    Dress(kWalker, 1, 255);
    ASSERT_TRUE(Deliver(Info(kWalker)));
    EXPECT_NE(info_->GetStateAnimation(), nullptr);
    Dress(kWalker, 1, 0);
    Deliver(Info(kWalker));
    EXPECT_EQ(info_->GetStateAnimation(), nullptr);
}

// On the player the two buttons flip his own switches; the group one also presses the experience
// bar's button and shows the group panel, or releases it and hides the panel.
TEST_F(CharacterInfo, OnThePlayerTheButtonsFlipHisOwnSwitches) {
    ShowInfo(kPlayer, 0);
    ControlPane* barButton = bar_->GetControl(ExpBarDialog::kGroupButton);
    Click(info_.Get(), HumanInfoDialog::kGroupButton);
    EXPECT_EQ(TakeSent(), (Lines{"CToggleStatusPacket 0 1 2"}));
    EXPECT_EQ(barButton->GetPressed(), 0);
    EXPECT_TRUE(group_->IsShown());
    Click(info_.Get(), HumanInfoDialog::kGroupButton);
    EXPECT_EQ(TakeSent(), (Lines{"CToggleStatusPacket 0 1 2"}));
    EXPECT_EQ(barButton->GetPressed(), -1);
    EXPECT_FALSE(group_->IsShown());
    Click(info_.Get(), HumanInfoDialog::kExchangeButton);
    Click(info_.Get(), HumanInfoDialog::kExchangeButton);
    EXPECT_EQ(TakeSent(), (Lines{"CToggleStatusPacket 0 1 9", "CToggleStatusPacket 0 1 9"}));
}

// On another character an invitation or an exchange request goes out at most once in 500 ms, only
// while its switch allows it, and the buttons keep the server's values.
TEST_F(CharacterInfo, OnAnotherCharacterTheButtonsAskAtMostOnceAPause) {
    ShowInfo(kWalker, 3);
    for (uint32_t at : {0u, 499u, 500u}) {
        Advance(at - now_);
        Click(info_.Get(), HumanInfoDialog::kGroupButton);
    }
    EXPECT_EQ(TakeSent(), (Lines{"CGroupPacket \"walker\"", "CGroupPacket \"walker\""}));
    EXPECT_EQ(info_->GetControl(HumanInfoDialog::kGroupButton)->GetValue(), 1);
    Click(info_.Get(), HumanInfoDialog::kExchangeButton);
    EXPECT_EQ(TakeSent(), (Lines{"CExchangePacket 0 504"}));
    EXPECT_EQ(info_->GetControl(HumanInfoDialog::kExchangeButton)->GetValue(), 1);

    Advance(1000);
    ShowInfo(kWalker, 0);
    Click(info_.Get(), HumanInfoDialog::kGroupButton);
    Click(info_.Get(), HumanInfoDialog::kExchangeButton);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(info_->GetControl(HumanInfoDialog::kGroupButton)->GetValue(), 0);
}

// A character that left the map: any button hides the information and sends nothing.
TEST_F(CharacterInfo, AButtonForACharacterGoneHidesTheInformation) {
    ShowInfo(kWalker, 3);
    map_->RemoveObjectByID(kWalker);
    Click(info_.Get(), HumanInfoDialog::kLegendButton);
    EXPECT_FALSE(Visible(HumanInfoDialog::kKind));
    EXPECT_FALSE(Visible(LegendDialog::kKind));
    EXPECT_TRUE(TakeSent().empty());
}

// The legend: the first page asked when it opens, each tab's page asked once, the lines stacked
// one under another in their colours, back and close; replies about others pass it by.
TEST_F(CharacterInfo, TheLegendsPagesAndLines) {
    ShowInfo(kWalker, 0);
    Click(info_.Get(), HumanInfoDialog::kLegendButton);
    EXPECT_EQ(TakeSent(), (Lines{"CObjectInfoRequestPacket 1 504 4"}));
    EXPECT_TRUE(Visible(LegendDialog::kKind));
    EXPECT_FALSE(Visible(HumanInfoDialog::kKind));
    EXPECT_EQ(legend_->GetCharacterId(), kWalker);

    Reply* lines = Info(kWalker, Reply::kLineBlock);
    for (uint8_t code : {0, 1, 2, 7}) lines->lines.push_back({code, code, u"line " + std::u16string(1, u'0' + code)});
    ASSERT_TRUE(Deliver(lines));
    ASSERT_EQ(List()->GetPaneCount(), 4);
    const Color expected[] = {{255, 255, 0, 255}, {0, 0, 255, 255}, {255, 0, 0, 255}, {255, 255, 255, 255}};
    int32_t top = 0;
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ElemDialog* line = Line(i);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(Colour(line->GetText(0)), expected[i]);
        Rect r;
        line->GetParentRect(&r);
        EXPECT_EQ(r.top, top);
        EXPECT_EQ(r.Width(), List()->GetPaneWidth());
        const int32_t text = TextEditPane::MeasureTextHeight(u"line 0", r.Width());
        EXPECT_EQ(r.Height(), line->GetIcon()->GetRect().Height() + ElemDialog::kGap + text);
        top = r.bottom + 1;
    }
    EXPECT_EQ(Traced("legend"), (Lines{"legend page 0 lines 4"}));

    // Someone else's reply, or one without lines, changes nothing and goes on.
    EXPECT_FALSE(Deliver(Info(kPlayer, Reply::kLineBlock)));
    EXPECT_FALSE(Deliver(Info(kWalker, Reply::kNameBlock)));
    EXPECT_FALSE(Deliver(Info(kWalker, Reply::kLineBlock, 6)));
    EXPECT_EQ(List()->GetPaneCount(), 4);

    Click(legend_.Get(), LegendDialog::kSecondPageButton);
    Click(legend_.Get(), LegendDialog::kSecondPageButton);
    EXPECT_EQ(TakeSent(), (Lines{"CObjectInfoRequestPacket 1 504 16"}));
    EXPECT_EQ(legend_->GetPage(), 1);
    EXPECT_EQ(List()->GetPaneCount(), 0);
    EXPECT_EQ(dynamic_cast<ImageControlPane*>(legend_->GetControl(LegendDialog::kTab))->GetFrame(), 1);
    Reply* pairs = Info(kWalker, Reply::kPairBlock);
    pairs->pairs = {{u"Year one", u"Born."}, {u"Year two", u"Walked."}};
    ASSERT_TRUE(Deliver(pairs));
    ASSERT_EQ(List()->GetPaneCount(), 2);
    EXPECT_EQ(Colour(Line(1)->GetText(0)), ElemDialog::kFirstColour);
    EXPECT_EQ(Colour(Line(1)->GetText(1)), ElemDialog::kSecondColour);
    Click(legend_.Get(), LegendDialog::kFirstPageButton);
    EXPECT_EQ(TakeSent(), (Lines{"CObjectInfoRequestPacket 1 504 4"}));
    EXPECT_EQ(dynamic_cast<ImageControlPane*>(legend_->GetControl(LegendDialog::kTab))->GetFrame(), 0);

    Click(legend_.Get(), LegendDialog::kBackButton);
    EXPECT_FALSE(Visible(LegendDialog::kKind));
    EXPECT_TRUE(Visible(HumanInfoDialog::kKind));
    Click(info_.Get(), HumanInfoDialog::kLegendButton);
    Click(legend_.Get(), LegendDialog::kCloseButton);
    EXPECT_FALSE(Visible(LegendDialog::kKind));
    EXPECT_FALSE(Visible(HumanInfoDialog::kKind));

    // A reply about the legend's character after it left is taken and changes nothing.
    map_->RemoveObjectByID(kWalker);
    EXPECT_TRUE(Deliver(Info(kWalker, Reply::kLineBlock)));
}

// The longest legend the message can carry stacks whole.
TEST_F(CharacterInfo, TheLongestLegendStacksWhole) {
    ShowInfo(kWalker, 0);
    Click(info_.Get(), HumanInfoDialog::kLegendButton);
    Reply* lines = Info(kWalker, Reply::kLineBlock);
    for (int i = 0; i < 255; ++i) lines->lines.push_back({255, 255, std::u16string(255, u'W')});
    ASSERT_TRUE(Deliver(lines));
    EXPECT_EQ(List()->GetPaneCount(), 255);
    EXPECT_GT(List()->GetContentHeight(), List()->GetRect().Height());
}

}  // namespace

}  // namespace characterinfotest
