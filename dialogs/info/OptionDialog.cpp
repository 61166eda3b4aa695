/*
 * Carries option values between the window's controls, the user profile and the server.
 * LoadControls fills the controls from the profile and the three switch members; OK runs Apply,
 * which stores the local settings and sends a code for each server switch whose box differs from
 * its kept value. The kept values of those switches change only in OnPacketEvent, when the server
 * reports them, and the controls are then loaded again. Cancel needs no saved copy, because
 * loading the kept values once more undoes the edits.
 */
#include "dialogs/info/OptionDialog.h"

#include "app/Application.h"
#include "app/Event.h"
#include "app/UITrace.h"
#include "app/UserProfile.h"
#include "dialogs/community/GroupMemberDialog.h"
#include "dialogs/screen/ObjectInfoDialog.h"
#include "graphics/PixelMode.h"
#include "graphics/Screen.h"
#include "graphics/SoundManager.h"
#include "net/packets/CObjectInfoRequestPacket.h"
#include "net/packets/CToggleStatusPacket.h"
#include "net/packets/SObjectInfoReplyPacket.h"
#include "ui/controls/ControlPane.h"
#include "ui/dialogs/SkinMan.h"
#include "world/MapPane.h"
#include "world/UserObject.h"

DEFINE_CLASS_RECORD(OptionDialog, ModalDialogPane)

namespace {

// The request for the first block of a character's information, which holds the switches.
constexpr uint8_t kOptionInfoKind = 1;
constexpr uint8_t kOptionInfoWhat = 1;

// Gives 0 or 1 for a bit below 32. With switches 1152, which has bits 7 and 10 set, bit 7 gives 9
// & 1 = 1 and bit 8 gives 4 & 1 = 0.
uint32_t OptionBit(uint32_t switches, uint32_t bit) { return (switches >> bit) & 1u; }

// A server-kept switch: its box, the code that flips it and where its kept value lives.
struct OptionToggle {
    int32_t control;
    uint8_t code;
};

// In the order the codes go out.
constexpr OptionToggle kOptionToggles[] = {
    {OptionDialog::kWhisper, 1}, {OptionDialog::kShout, 3},    {OptionDialog::kMessage, 4},
    {OptionDialog::kSwitchA, 16}, {OptionDialog::kSwitchC, 10}, {OptionDialog::kSwitchB, 15},
};

}  // namespace

// The skin has to build the controls before LoadControls can find them by index.
OptionDialog::OptionDialog() {
    if (SkinMan* skins = SkinMan::Instance()) skins->BuildDialog(kKind, this, nullptr, nullptr);
    LoadControls();
    SetDefaultButton(kOk);
    SetCancelButton(kCancel);
}

// A control the skin lacks reads as 0, and SetValueOf passes over it, so callers need no null
// checks.
int32_t OptionDialog::ValueOf(int32_t index) const {
    const ControlPane* control = GetControl(index);
    return control ? control->GetValue() : 0;
}

void OptionDialog::SetValueOf(int32_t index, int32_t value) {
    if (ControlPane* control = GetControl(index)) control->SetValue(value);
}

// Safe to repeat: it only copies kept values into the controls. Without a profile the boxes and
// sliders that mirror it keep what they hold, while the three server switches are still set.
void OptionDialog::LoadControls() {
    const UserProfile* profile = UserProfile::Instance();
    // Relies on the boxes having the unbroken numbers 3 to 10; the sliders, 11 and 12, get their
    // own range below.
    for (int32_t index = kWhisper; index <= kTranslucency; ++index) {
        if (ControlPane* box = GetControl(index)) {
            box->SetMinimum(0);
            box->SetMaximum(1);
        }
    }
    if (profile) {
        SetValueOf(kWhisper, static_cast<int32_t>(profile->showWhisper));
        SetValueOf(kShout, static_cast<int32_t>(profile->showShout));
        SetValueOf(kMessage, static_cast<int32_t>(profile->showMessage));
        SetValueOf(kEffect, static_cast<int32_t>(profile->effect));
        SetValueOf(kTranslucency, static_cast<int32_t>(profile->alphaBlending));
    }
    SetValueOf(kSwitchA, static_cast<int32_t>(switchA_));
    SetValueOf(kSwitchC, static_cast<int32_t>(switchC_));
    SetValueOf(kSwitchB, static_cast<int32_t>(switchB_));
    for (int32_t index : {kEffectVolume, kMusicVolume}) {
        if (ControlPane* slider = GetControl(index)) {
            slider->SetMinimum(0);
            slider->SetMaximum(kMaxVolume);
        }
    }
    if (profile) {
        SetValueOf(kEffectVolume, profile->soundVolume);
        SetValueOf(kMusicVolume, profile->musicVolume);
    }
    // Brings the sound back to the profile's volumes, which also undoes what was heard while a
    // slider moved before Cancel.
    if (SoundManager* sound = SoundManager::Instance()) sound->ApplyOptions();
}

// The window does not wait for the answer: it opens with the last known switches, and
// OnPacketEvent corrects them when the reply arrives.
void OptionDialog::Show(bool show) {
    if (show) {
        if (const UserObject* user = UserObject::Instance()) {
            auto* request = new CObjectInfoRequestPacket();
            request->kind = kOptionInfoKind;
            request->objectId = user->GetID();
            request->what = kOptionInfoWhat;
            MapPane::Send(request);
        }
        UITrace::Record("options shown");
    }
    ModalDialogPane::Show(show);
}

void OptionDialog::OnCommand(int32_t index, int32_t part) {
    switch (index) {
    case kOk:
        Apply();
        Show(false);
        return;
    case kCancel:
        LoadControls();
        UITrace::Record("options cancelled");
        Show(false);
        return;
    // The server's switch C keeps whatever its box holds.
    case kSwitchC: return;
    // A box's value is reduced to 0 or 1: 1 stays 1, anything else becomes 0. Switch C, number 8,
    // lies inside this range, so its own case has to catch it first.
    default:
        if (index >= kWhisper && index <= kTranslucency) {
            SetValueOf(index, ValueOf(index) == 1 ? 1 : 0);
            return;
        }
        ModalDialogPane::OnCommand(index, part);
    }
}

void OptionDialog::OnValueChanged(int32_t index, int32_t oldValue, int32_t newValue, bool isFinal) {
    // Heard while the slider moves; stored only on OK.
    SoundManager* sound = SoundManager::Instance();
    // The sliders end at 127, so their values fit the byte.
    const auto volume = static_cast<uint8_t>(newValue);
    if (index == kEffectVolume && sound)
        sound->SetEffectVolume(volume);
    else if (index == kMusicVolume && sound)
        sound->SetMusicVolume(volume);
    else
        ModalDialogPane::OnValueChanged(index, oldValue, newValue, isFinal);
}

// An unchanged setting returns before any surface is rebuilt.
bool OptionDialog::ApplyTranslucency() {
    UserProfile* profile = UserProfile::Instance();
    const auto on = static_cast<uint32_t>(ValueOf(kTranslucency));
    if (!profile || on == profile->alphaBlending) return false;
    SetTranslucency(on);
    profile->alphaBlending = on;
    // Video-memory surfaces only while translucency is off: its blending reads the pixels back.
    if (Application* app = Application::Instance()) app->SetHardwareAccelerated(on == 0);
    // Comes after the acceleration setting, so that the new surface is made under it; the map is
    // then refreshed on that surface.
    if (Screen* screen = Screen::Instance()) screen->RecreateSurface();
    if (MapPane* map = MapPane::Instance()) map->RefreshView();
    SkinMan* skins = SkinMan::Instance();
    if (auto* info = skins ? dynamic_cast<ObjectInfoDialog*>(skins->GetDialog(ObjectInfoDialog::kKind)) : nullptr)
        info->SetBackdropVisible(on != 0);
    return true;
}

// A code flips a switch rather than setting it, so only differing boxes may send one. With whisper
// at 0 but kept as 1, and switch B at 1 but kept as 0, the packet holds 1 and 15 and the result is
// " 1 15".
std::string OptionDialog::SendToggles() {
    const UserProfile* profile = UserProfile::Instance();
    const auto kept = [&](int32_t control) -> uint32_t {
        switch (control) {
        case kWhisper: return profile ? profile->showWhisper : 0;
        case kShout: return profile ? profile->showShout : 0;
        case kMessage: return profile ? profile->showMessage : 0;
        case kSwitchA: return switchA_;
        case kSwitchC: return switchC_;
        default: return switchB_;
        }
    };
    CToggleStatusPacket* packet = nullptr;
    std::string codes;
    for (const OptionToggle& toggle : kOptionToggles) {
        // Without a profile the channel boxes have nothing to differ from.
        if (!profile && toggle.control <= kMessage) continue;
        if (static_cast<uint32_t>(ValueOf(toggle.control)) == kept(toggle.control)) continue;
        // Made at the first difference, so a window without changes sends no packet.
        if (!packet) packet = new CToggleStatusPacket();
        packet->options.push_back(toggle.code);
        codes += " " + std::to_string(toggle.code);
    }
    // The kept values change when the server answers with the switches it now holds.
    if (packet) MapPane::Send(packet);
    return codes;
}

// ApplyTranslucency compares its box with the old profile value and stores the new one itself, so
// the value must not be written here beforehand.
void OptionDialog::Apply() {
    UserProfile* profile = UserProfile::Instance();
    if (profile) profile->effect = static_cast<uint32_t>(ValueOf(kEffect));
    const bool rebuilt = ApplyTranslucency();
    const std::string codes = SendToggles();
    if (profile) {
        profile->soundVolume = static_cast<uint8_t>(ValueOf(kEffectVolume));
        profile->musicVolume = static_cast<uint8_t>(ValueOf(kMusicVolume) & 0xFF);
    }
    // Has to follow the storing of the volumes, or the sound would be set from the old ones.
    if (SoundManager* sound = SoundManager::Instance()) sound->ApplyOptions();
    UITrace::Record(std::string("options applied") + (rebuilt ? " translucency" : "") + (codes.empty() ? "" : " codes" + codes));
}

// Takes only a reply about the player's own character. The members and the profile together hold
// what SendToggles later compares the boxes with, so both are updated here.
bool OptionDialog::OnPacketEvent(Event* event) {
    // Only the full reply carries the switches; the short one's flags byte means something else.
    const auto* reply = dynamic_cast<const SObjectInfoReplyPacket*>(event->packet.get());
    if (!reply || reply->kind != SObjectInfoReplyPacket::kFull || (reply->flags & SObjectInfoReplyPacket::kNameBlock) == 0)
        return false;
    const UserObject* user = UserObject::Instance();
    if (!user || reply->objectId != user->GetID()) return false;
    const uint32_t switches = reply->switches;
    switchA_ = OptionBit(switches, kSwitchABit);
    switchB_ = OptionBit(switches, kSwitchBBit);
    switchC_ = OptionBit(switches, kSwitchCBit);
    UserProfile* profile = UserProfile::Instance();
    if (profile) {
        profile->showShout = OptionBit(switches, kShoutBit);
        profile->showWhisper = OptionBit(switches, kWhisperBit);
        profile->showMessage = OptionBit(switches, kMessageBit);
    }
    SetValueOf(kSwitchA, static_cast<int32_t>(switchA_));
    SetValueOf(kSwitchB, static_cast<int32_t>(switchB_));
    SetValueOf(kSwitchC, static_cast<int32_t>(switchC_));
    // Runs for every such reply, not just one asked for by this window: the group window opens
    // when the profile wants it and bit 0 is set.
    if (profile && profile->showGroup && OptionBit(switches, kGroupBit))
        if (GroupMemberDialog* group = GroupMemberDialog::Instance()) group->Show(true);
    // Has to come after the updates above, since it reads the members and the profile.
    LoadControls();
    UITrace::Record("options switches " + std::to_string(switches));
    // Others read the same reply (the experience bar's group button).
    return false;
}
