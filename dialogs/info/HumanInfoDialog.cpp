/*
 * Shows the card of one character: the server's full reply fills it, together with what the map
 * knows of that character. TakeReply slides the old card out, stores the id in shownId_, fills the
 * controls and slides the card in again. The buttons act on shownId_ and look the character up
 * anew at each press. On the player's own card, group and exchange switch his own settings; on
 * another's they send a request and pause the button until its timer fires.
 */
#include "dialogs/info/HumanInfoDialog.h"

#include <string>

#include "app/Event.h"
#include "app/LanguageMan.h"
#include "app/UITrace.h"
#include "dialogs/community/GroupMemberDialog.h"
#include "dialogs/info/LegendDialog.h"
#include "dialogs/items/EquipControlPane.h"
#include "dialogs/screen/StatusDialog.h"
#include "graphics/HumanLook.h"
#include "net/packets/CExchangePacket.h"
#include "net/packets/CGroupPacket.h"
#include "net/packets/CObjectInfoRequestPacket.h"
#include "net/packets/CToggleStatusPacket.h"
#include "net/packets/SObjectInfoReplyPacket.h"
#include "platform/Text.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/SkinMan.h"
#include "ui/text/TextEditControlPane.h"
#include "world/HumanObject.h"
#include "world/MapPane.h"
#include "world/ObjectList.h"
#include "world/UserObject.h"

DEFINE_CLASS_RECORD(HumanInfoDialog, ModelessDialogPane)

namespace {

// The Basic archive's job emblems.
constexpr uint32_t kInfoArchiveSlot = 0;
constexpr uint32_t kInfoEmblemEntry = 17;
// The experience bar and its group button, pressed while the player's own group is allowed.
constexpr int32_t kInfoExpBarKind = 10;
constexpr int32_t kInfoExpBarGroupButton = 1;
// The exchange's first step: asking the other character.
constexpr uint8_t kInfoExchangeAsk = 0;
constexpr uint8_t kInfoAskAbout = 1;
constexpr uint8_t kInfoLegendLines = 4;

// Without a user object nobody counts as the player.
bool IsPlayer(uint32_t id) {
    const UserObject* user = UserObject::Instance();
    return user && user->GetID() == id;
}

// The message names only the switch, not the wanted state.
void SendToggle(uint8_t code) {
    auto* packet = new CToggleStatusPacket();
    packet->options.push_back(code);
    MapPane::Send(packet);
}

}  // namespace

HumanInfoDialog::HumanInfoDialog() {
    if (SkinMan* skins = SkinMan::Instance()) skins->BuildDialog(kKind, this, nullptr, nullptr);
    for (const int32_t index : {kText, kName, kJob})
        if (auto* label = dynamic_cast<StaticTextControlPane*>(GetControl(index)))
            label->SetJustification(TextEditPane::kJustifyCentre);
    // Hidden until ShowEmblem finds an emblem for a character's job.
    if (ControlPane* emblem = GetControl(kEmblem)) emblem->Show(false);
    for (int32_t slot = 1; slot <= kCellCount; ++slot)
        if (auto* cell = dynamic_cast<EquipControlPane*>(GetControl(kFirstCell + slot - 1)))
            cell->SetEquip(static_cast<uint32_t>(slot), 0, EquipControlPane::kUntinted);
}

// Callers keep the id and ask again instead of holding the pointer, since the character can leave
// the map. Null also for id 0, without a map, and for an object that is not a human.
HumanObject* HumanInfoDialog::FindCharacter(uint32_t id) {
    if (id == 0) return nullptr;
    MapPane* map = MapPane::Instance();
    ObjectList* objects = map ? map->GetObjects() : nullptr;
    return objects ? dynamic_cast<HumanObject*>(objects->FindByID(id)) : nullptr;
}

HumanInfoDialog::~HumanInfoDialog() {
    // The timers are set for this pane and must not fire for it once it is deleted.
    if (PaneMan* panes = PaneMan::Instance())
        for (const uint32_t timer : {kGroupTimer, kExchangeTimer})
            panes->KillTimer(this, static_cast<int32_t>(timer), false, 0, false, 0);
}

void HumanInfoDialog::SetStateAnimation(uint8_t state) {
    // The helper gets the current animation and returns the one that takes its place, so the field
    // must be overwritten with the result.
    stateAnimation_ = StatusDialog::ReplaceStateAnimation(this, stateAnimation_, state, kStateAnimationRect);
}

void HumanInfoDialog::SetLabel(int32_t index, const char16_t* text) {
    if (auto* label = dynamic_cast<StaticTextControlPane*>(GetControl(index))) label->SetText(text);
}

void HumanInfoDialog::ShowEmblem(uint8_t job, int8_t grade) {
    auto* emblem = dynamic_cast<ImageControlPane*>(GetControl(kEmblem));
    if (!emblem) return;
    uint16_t object = 0;
    uint16_t frame = 0;
    HumanObject::GetJobEmblem(job, grade, object, frame);
    // Either value alone can say that there is no emblem. The object picks the image within the
    // archive entry, the frame the picture within that image.
    if (object == HumanObject::kNoEmblem || frame == HumanObject::kNoEmblem) {
        emblem->Show(false);
        return;
    }
    const YPFObject emblems(kInfoArchiveSlot, kInfoEmblemEntry, object);
    emblem->SetImage(&emblems, frame);
    emblem->Show(true);
}

bool HumanInfoDialog::OnPacketEvent(Event* event) {
    const auto* reply = dynamic_cast<const SObjectInfoReplyPacket*>(event->packet.get());
    // The flags must equal kTakenBlocks exactly; a reply with more or fewer blocks is left to
    // other panes.
    if (!reply || reply->kind != SObjectInfoReplyPacket::kFull || reply->flags != kTakenBlocks) return false;
    TakeReply(*reply);
    return true;
}

void HumanInfoDialog::TakeReply(const SObjectInfoReplyPacket& reply) {
    SkinMan* skins = SkinMan::Instance();
    // The legend belongs to the character shown before, so it slides out before the card changes.
    if (skins && skins->IsDialogVisible(LegendDialog::kKind))
        skins->SlideDialog(LegendDialog::kKind, kSlideDirection, false, kSlideSteps);
    // Set before the search, so the buttons refer to the new character even when he is not found.
    shownId_ = reply.objectId;
    if (skins && skins->IsDialogVisible(kKind)) skins->SlideDialog(kKind, kSlideDirection, false, kSlideSteps);
    SetLabel(kText, reply.name.c_str());
    HumanObject* character = FindCharacter(shownId_);
    // Without the character on the map the card is not slid in again; only the id and the reply's
    // text have been taken.
    if (!character) return;
    SetLabel(kName, character->Name());
    HumanLook look;
    character->GetLook(look);
    // The job comes from the character's look, the grade from the reply. The byte is read as
    // signed: 255 becomes -1.
    ShowEmblem(look.job, static_cast<int8_t>(reply.nameByte1));
    const LanguageMan* language = LanguageMan::Instance();
    SetLabel(kJob, language ? language->GetString(kJobString + look.job) : u"");
    // All cells are emptied first, because the reply lists only worn things and the last
    // character's would otherwise remain in the rest.
    for (int32_t slot = 1; slot <= kCellCount; ++slot)
        if (auto* cell = dynamic_cast<EquipControlPane*>(GetControl(kFirstCell + slot - 1)))
            cell->SetEquip(static_cast<uint32_t>(slot), 0, EquipControlPane::kUntinted);
    for (const SObjectInfoReplyPacket::Equipment& worn : reply.equipment) {
        // Slot 0 is worn but has no cell here.
        if (worn.slot == 0 || worn.slot > kCellCount) continue;
        if (auto* cell = dynamic_cast<EquipControlPane*>(GetControl(kFirstCell + worn.slot - 1)))
            cell->SetEquip(worn.slot, worn.icon, Color{worn.colour.red, worn.colour.green, worn.colour.blue, worn.colour.alpha});
    }
    SetStateAnimation(look.style);
    // Bit 0 is the group switch and bit 1 the exchange switch: switches 2 gives the group button 0
    // and the exchange button 1.
    if (ControlPane* group = GetControl(kGroupButton)) group->SetValue((reply.switches & 1u) != 0 ? 1 : 0);
    if (ControlPane* exchange = GetControl(kExchangeButton)) exchange->SetValue((reply.switches & 2u) != 0 ? 1 : 0);
    if (UITrace::IsOn())
        UITrace::Record("character " + std::to_string(shownId_) + " " + platform::ToUtf8(character->Name()));
    // Last, so that the card comes in with its new contents.
    if (skins) skins->SlideDialog(kKind, kSlideDirection, true, kSlideSteps);
}

// Shared by the group and exchange buttons on another's card. The button is disabled for
// kButtonPauseMs whether or not something was sent, and OnTimer enables it again.
void HumanInfoDialog::PressTowardOther(int32_t index, uint32_t timer, const std::function<void()>& send) {
    ControlPane* button = GetControl(index);
    if (!button || !button->IsEnabled()) return;
    button->Disable();
    // A value of 0 here sends and is set back to 1 below; a value of 1 sends nothing and is set
    // back to 0.
    if (button->GetValue() == 0) send();
    if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, timer, kButtonPauseMs, 0, 0);
    // The press changed nothing about the character: the button shows what the server said.
    button->SetValue(button->GetValue() != 0 ? 0 : 1);
}

void HumanInfoDialog::PressGroupOnSelf() {
    SendToggle(kGroupSwitchCode);
    const ControlPane* button = GetControl(kGroupButton);
    // The button's value is taken as the new state and kept, unlike in PressTowardOther. The
    // experience bar's button and the member panel are brought in line with it: on gives
    // SetPressed 0 and shows the panel, off gives -1 and hides it.
    const bool on = button && button->GetValue() != 0;
    SkinMan* skins = SkinMan::Instance();
    if (DialogPane* bar = skins ? skins->GetDialog(kInfoExpBarKind) : nullptr)
        if (ControlPane* group = bar->GetControl(kInfoExpBarGroupButton)) group->SetPressed(on ? 0 : -1);
    if (GroupMemberDialog* panel = GroupMemberDialog::Instance()) panel->Show(on);
}

void HumanInfoDialog::ShowLegend() {
    auto* request = new CObjectInfoRequestPacket();
    request->kind = kInfoAskAbout;
    request->objectId = shownId_;
    request->what = kInfoLegendLines;
    // The request goes out first and the legend slides in without waiting for the answer.
    MapPane::Send(request);
    SkinMan* skins = SkinMan::Instance();
    if (auto* legend = skins ? dynamic_cast<LegendDialog*>(skins->GetDialog(LegendDialog::kKind)) : nullptr) {
        legend->ShowFor();
        skins->SlideDialog(LegendDialog::kKind, kSlideDirection, true, kSlideSteps);
    }
}

void HumanInfoDialog::OnCommand(int32_t index, int32_t) {
    if (index != kGroupButton && index != kLegendButton && index != kExchangeButton) return;
    HumanObject* character = FindCharacter(shownId_);
    if (!character) {
        // The character is gone, so the card closes instead of acting. When the skin manager holds
        // this dialog for kKind, the hiding goes through it; otherwise the pane hides itself.
        if (SkinMan* skins = SkinMan::Instance(); skins && skins->GetDialog(kKind) == this)
            skins->ShowDialog(kKind, false);
        else
            Show(false);
        return;
    }
    const bool self = IsPlayer(shownId_);
    if (index == kLegendButton) {
        ShowLegend();
    } else if (index == kGroupButton) {
        if (self) {
            PressGroupOnSelf();
        } else {
            const std::u16string name = character->Name();
            // The lambda may hold the local name by reference because PressTowardOther calls it
            // before returning and does not store it.
            PressTowardOther(kGroupButton, kGroupTimer, [&name] {
                auto* packet = new CGroupPacket();
                packet->name = name;
                MapPane::Send(packet);
            });
        }
    } else if (self) {
        // On the player's own card the press only switches whether he takes exchanges; there is no
        // pause and no timer.
        SendToggle(kExchangeSwitchCode);
    } else {
        const uint32_t id = shownId_;
        PressTowardOther(kExchangeButton, kExchangeTimer, [id] {
            auto* packet = new CExchangePacket();
            packet->subType = kInfoExchangeAsk;
            packet->id = id;
            MapPane::Send(packet);
        });
    }
}

void HumanInfoDialog::OnTimer(uint32_t id, uint32_t, uint32_t) {
    const int32_t index = id == kGroupTimer ? kGroupButton : id == kExchangeTimer ? kExchangeButton : -1;
    if (index == -1) return;
    // Stopped at its first firing, so that each press gives one pause; the next press sets the
    // timer anew.
    if (PaneMan* panes = PaneMan::Instance()) panes->KillTimer(this, static_cast<int32_t>(id), false, 0, false, 0);
    if (ControlPane* button = GetControl(index)) button->Enable();
}
