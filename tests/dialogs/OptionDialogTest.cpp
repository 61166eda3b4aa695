// The options window over the test world's skin and the map screen, its packets recorded: the
// boxes changed before OK against the toggle codes sent and the local steps taken, the volumes
// heard while the sliders move and put back by Cancel, the request at each showing, and the
// replies that set the switches or change nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Application.h"
#include "app/UserProfile.h"
#include "dialogs/community/GroupMemberDialog.h"
#include "dialogs/info/OptionDialog.h"
#include "dialogs/screen/ObjectInfoDialog.h"
#include "graphics/PixelMode.h"
#include "graphics/SoundManager.h"
#include "net/packets/CObjectInfoRequestPacket.h"
#include "net/packets/CRefreshPacket.h"
#include "net/packets/CToggleStatusPacket.h"
#include "net/packets/SObjectInfoReplyPacket.h"
#include "platform/Sound.h"
#include "tests/dialogs/ObjectInfoReply.h"
#include "tests/dialogs/PanelOnMapFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFolder.h"
#include "ui/dialogs/Holder.h"
#include "ui/dialogs/SkinMan.h"

namespace {

constexpr uint32_t kOptionsPlayer = 7;

class Options : public PanelOnMap<OptionDialog> {
protected:
    Options() : skins_(OptionSkinPath(), u"") {
        MapPane::SetPacketSender([this](CPacket* packet) {
            if (auto* toggle = dynamic_cast<CToggleStatusPacket*>(packet)) toggles_.push_back(toggle->options);
            if (dynamic_cast<CRefreshPacket*>(packet)) ++refreshes_;
            if (auto* ask = dynamic_cast<CObjectInfoRequestPacket*>(packet))
                asked_.push_back(std::to_string(ask->kind) + " " + std::to_string(ask->objectId) + " " + std::to_string(ask->what));
        });
        const int32_t index = skins_.GetDialogEntry(OptionDialog::kKind).holder;
        Holder* holder = skins_.CreateHolder(index, 0);
        holder->Register(&holder->GetRect(), nullptr, nullptr, 2);
        info_ = new ObjectInfoDialog();
        group_ = new GroupMemberDialog();
        group_->Show(false);
        profile_.showGroup = 0;
        panel_ = new OptionDialog();
        UITrace::Take();
    }
    ~Options() override {
        delete panel_.Get();
        delete info_.Get();
        delete group_.Get();
        skins_.CloseAllHolders();
        SetTranslucency(1);
    }

    std::u16string OptionSkinPath() {
        testsupport::WriteDefaultSkin(dir_.Join("Default.skn"));
        return dir_.WJoin("Default.skn");
    }
    int32_t Value(int32_t index) const { return panel_->GetControl(index)->GetValue(); }
    // A click on the box: the box flips itself, then the dialog hears the command.
    void Flip(int32_t index) {
        panel_->GetControl(index)->SetValue(Value(index) ? 0 : 1);
        panel_->OnCommand(index, 0);
    }
    bool BackdropShown() { return info_->GetControl(ObjectInfoDialog::kBackdrop)->IsShown(); }

    testsupport::TempDir dir_;
    SkinMan skins_;
    // The application's single-instance lock in a folder of the test's own.
    testsupport::IsolatedXdg xdg_;
    Application app_{nullptr, u"Zemko", u"Morvai"};
    UserProfile profile_{u"in/memory"};
    SoundManager sound_{nullptr};
    PaneRef<ObjectInfoDialog> info_;
    PaneRef<GroupMemberDialog> group_;
    std::vector<std::vector<uint8_t>> toggles_;
    int refreshes_ = 0;
    std::vector<std::string> asked_;
};

// From the same start each time (every channel on, effects on, no reply yet), the boxes clicked
// and OK pressed: the codes in the controls' order in one message, or none; the local steps.
TEST_F(Options, OkSendsTheChangedSwitchesAndTakesTheLocalSteps) {
    struct Case {
        const char* what;
        std::vector<int32_t> clicked;
        uint32_t translucencyBefore;
        std::vector<uint8_t> codes;
        bool rebuilt;
    };
    using D = OptionDialog;
    const Case cases[] = {
        {"nothing changed", {}, 1, {}, false},
        {"effects only", {D::kEffect}, 1, {}, false},
        {"whisper and switch C", {D::kSwitchC, D::kWhisper}, 1, {1, 10}, false},
        {"every server switch", {D::kSwitchB, D::kSwitchC, D::kSwitchA, D::kMessage, D::kShout, D::kWhisper}, 1,
         {1, 3, 4, 16, 10, 15}, false},
        {"a box clicked twice", {D::kShout, D::kShout, D::kSwitchB}, 1, {15}, false},
        {"translucency on", {D::kTranslucency}, 0, {}, true},
        {"translucency off and shout", {D::kTranslucency, D::kShout}, 1, {3}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        profile_.showWhisper = profile_.showShout = profile_.showMessage = profile_.effect = 1;
        profile_.alphaBlending = c.translucencyBefore;
        SetTranslucency(c.translucencyBefore);
        app_.SetHardwareAccelerated(c.translucencyBefore == 0);
        panel_->LoadControls();
        panel_->Show(true);
        toggles_.clear();
        refreshes_ = 0;
        for (int32_t index : c.clicked) Flip(index);
        const uint32_t effect = static_cast<uint32_t>(Value(D::kEffect));
        const uint32_t translucency = static_cast<uint32_t>(Value(D::kTranslucency));
        UITrace::Take();
        panel_->OnCommand(D::kOk, 0);

        EXPECT_FALSE(panel_->IsShown());
        if (c.codes.empty())
            EXPECT_TRUE(toggles_.empty());
        else
            EXPECT_EQ(toggles_, std::vector<std::vector<uint8_t>>{c.codes});
        // The kept values wait for the server's answer.
        EXPECT_EQ(profile_.showWhisper + profile_.showShout + profile_.showMessage, 3u);
        EXPECT_EQ(panel_->GetSwitchA() + panel_->GetSwitchB() + panel_->GetSwitchC(), 3u);
        EXPECT_EQ(profile_.effect, effect);
        EXPECT_EQ(profile_.alphaBlending, translucency);
        EXPECT_EQ(GetTranslucency(), translucency);
        EXPECT_EQ(app_.IsHardwareAccelerated(), translucency == 0);
        EXPECT_EQ(refreshes_, c.rebuilt ? 1 : 0);
        if (c.rebuilt) {
            EXPECT_EQ(BackdropShown(), translucency != 0);
        }
        std::string line = "options applied";
        if (c.rebuilt) line += " translucency";
        if (!c.codes.empty()) line += " codes";
        for (uint8_t code : c.codes) line += " " + std::to_string(code);
        EXPECT_EQ(UITrace::Take(), std::vector<std::string>{line});

        // OK again without a change does not rebuild the view.
        panel_->OnCommand(D::kOk, 0);
        EXPECT_EQ(refreshes_, c.rebuilt ? 1 : 0);
    }
}

// The sliders set the volumes at once and store nothing; Cancel puts the profile's volumes and
// boxes back and sends nothing, OK stores the volumes.
TEST_F(Options, VolumesAreHeardWhileDraggedAndCancelPutsThemBack) {
    profile_.soundVolume = 100;
    profile_.musicVolume = 90;
    panel_->LoadControls();
    EXPECT_EQ(sound_.GetMusicVolume(), 90);
    panel_->Show(true);
    auto drag = [&](int32_t index, int32_t to) {
        const int32_t old = Value(index);
        panel_->GetControl(index)->SetValue(to);
        panel_->OnValueChanged(index, old, to, false);
    };
    drag(OptionDialog::kMusicVolume, 30);
    EXPECT_EQ(sound_.GetMusicVolume(), 30);
    drag(OptionDialog::kEffectVolume, 5);
    EXPECT_EQ(sound_.GetEffectVolume(), 5);
    EXPECT_EQ(profile_.musicVolume, 90);
    EXPECT_EQ(profile_.soundVolume, 100);
    Flip(OptionDialog::kWhisper);
    Flip(OptionDialog::kSwitchA);

    panel_->OnCommand(OptionDialog::kCancel, 0);
    EXPECT_FALSE(panel_->IsShown());
    EXPECT_EQ(sound_.GetMusicVolume(), 90);
    EXPECT_EQ(sound_.GetEffectVolume(), 100);
    EXPECT_EQ(Value(OptionDialog::kMusicVolume), 90);
    EXPECT_EQ(Value(OptionDialog::kWhisper), 1);
    EXPECT_EQ(Value(OptionDialog::kSwitchA), 1);
    EXPECT_TRUE(toggles_.empty());

    panel_->Show(true);
    drag(OptionDialog::kMusicVolume, OptionDialog::kMaxVolume);
    drag(OptionDialog::kEffectVolume, 0);
    panel_->OnCommand(OptionDialog::kOk, 0);
    EXPECT_EQ(profile_.musicVolume, OptionDialog::kMaxVolume);
    EXPECT_EQ(profile_.soundVolume, 0);
    EXPECT_EQ(sound_.GetMusicVolume(), OptionDialog::kMaxVolume);
}

// Each showing asks for the player's first block (nothing is asked without a player). Until the
// first reply the server's boxes show on; only a full reply about the player with the first
// block sets them, the profile's channels and the boxes, and none is kept from the others.
TEST_F(Options, RepliesAboutThePlayerSetTheSwitches) {
    panel_->Show(true);
    EXPECT_TRUE(asked_.empty());
    EXPECT_EQ(UITrace::Take(), std::vector<std::string>{"options shown"});
    panel_->Show(false);
    PlaceUser(kOptionsPlayer, 1, Tile(20, 16));
    // The map screen's own request as the character arrives.
    asked_.clear();
    panel_->Show(true);
    EXPECT_EQ(asked_, std::vector<std::string>{"1 7 1"});
    for (int32_t index : {OptionDialog::kSwitchA, OptionDialog::kSwitchB, OptionDialog::kSwitchC})
        EXPECT_EQ(Value(index), 1) << index;

    profile_.showWhisper = profile_.showShout = profile_.showMessage = 1;
    // Bits 5 (A) and 10 (C) and 8 (shout) off; bit 6 (B), 7 (whisper), 9 (message) on.
    constexpr uint32_t kSwitches = 0x2C0;
    struct Case {
        const char* what;
        uint8_t kind;
        uint32_t id;
        uint8_t flags;
    };
    const Case ignored[] = {
        {"the short reply", SObjectInfoReplyPacket::kShort, kOptionsPlayer, 1},
        {"another character", SObjectInfoReplyPacket::kFull, kOptionsPlayer + 1, 1},
        {"without the first block", SObjectInfoReplyPacket::kFull, kOptionsPlayer, 2},
    };
    for (const Case& c : ignored) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Deliver(MakeObjectInfoReply(c.kind, c.id, c.flags, kSwitches)));
        EXPECT_EQ(panel_->GetSwitchA() + panel_->GetSwitchB() + panel_->GetSwitchC(), 3u);
        EXPECT_EQ(profile_.showShout, 1u);
        EXPECT_EQ(Value(OptionDialog::kSwitchC), 1);
    }

    // With the group list wanted but bit 0 off the panel stays hidden.
    profile_.showGroup = 1;
    Flip(OptionDialog::kEffect);
    EXPECT_FALSE(Deliver(MakeObjectInfoReply(SObjectInfoReplyPacket::kFull, kOptionsPlayer, 1 | 4, kSwitches)));
    EXPECT_EQ(panel_->GetSwitchA(), 0u);
    EXPECT_EQ(panel_->GetSwitchB(), 1u);
    EXPECT_EQ(panel_->GetSwitchC(), 0u);
    EXPECT_EQ(profile_.showWhisper, 1u);
    EXPECT_EQ(profile_.showShout, 0u);
    EXPECT_EQ(profile_.showMessage, 1u);
    const std::pair<int32_t, int32_t> boxes[] = {
        {OptionDialog::kWhisper, 1}, {OptionDialog::kShout, 0},   {OptionDialog::kMessage, 1},
        {OptionDialog::kSwitchA, 0}, {OptionDialog::kSwitchC, 0}, {OptionDialog::kSwitchB, 1},
        {OptionDialog::kEffect, static_cast<int32_t>(profile_.effect)},
    };
    for (auto [index, value] : boxes) EXPECT_EQ(Value(index), value) << index;
    EXPECT_FALSE(group_->IsShown());

    EXPECT_FALSE(Deliver(MakeObjectInfoReply(SObjectInfoReplyPacket::kFull, kOptionsPlayer, 1, kSwitches | 1)));
    EXPECT_TRUE(group_->IsShown());
    // Nothing differs from what the server holds now: OK sends nothing.
    panel_->OnCommand(OptionDialog::kOk, 0);
    EXPECT_TRUE(toggles_.empty());
}

}  // namespace
