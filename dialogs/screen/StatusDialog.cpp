/*
 * Copies the player's Status record and character into the controls of a skin dialog. A status
 * packet reaches OnPacketEvent, which updates the record and then calls Refresh to rewrite the
 * controls from it; an ability button goes the other way, sending a request and changing nothing
 * here. The state animation is separate from Refresh: it changes only through SetStateAnimation,
 * whose work is done by a static helper that other dialogs can use with their own pointer and
 * rect.
 */
#include "dialogs/screen/StatusDialog.h"

#include <cwchar>

#include "app/Event.h"
#include "app/LanguageMan.h"
#include "dialogs/screen/NumberControl.h"
#include "graphics/HumanLook.h"
#include "graphics/YPFState.h"
#include "net/packets/CAddAbilityPacket.h"
#include "net/packets/SStatusPacket.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/dialogs/SkinMan.h"
#include "ui/text/TextEditControlPane.h"
#include "world/HumanObject.h"
#include "world/MapPane.h"
#include "world/Status.h"
#include "world/UserObject.h"

DEFINE_CLASS_RECORD(StatusDialog, ModelessDialogPane)

namespace {

// The Basic archive: job emblems and the animations of the player's states.
constexpr uint32_t kStatusArchiveSlot = 0;
constexpr uint32_t kJobEmblemEntry = 17;
constexpr uint32_t kStateAnimationEntry = 7;
// The ability each bonus button raises, in button order.
constexpr uint8_t kAbilityCodes[StatusDialog::kAbilityButtons] = {1, 16, 4, 8, 2};
// Number controls 5 to 9 show these abilities (0-based), each in its grade.
constexpr int kSheetAbilityOrder[5] = {0, 3, 1, 2, 4};

}  // namespace

StatusDialog::StatusDialog() {
    const SkinMan::CustomControlMaker numbers =
        NumberControl::SkinMaker(NumberControl::kLeft, NumberControl::kImageAlpha, 31, L"0");
    // The controls come into being in BuildDialog, so the labels below can only be looked up after
    // it; without a SkinMan the lookups are guarded by the casts.
    if (SkinMan* skins = SkinMan::Instance()) skins->BuildDialog(kKind, this, &numbers, nullptr);
    // The name, the job and the status text stand centred in their fields.
    for (const int32_t index : {kName, kJob, kStatusText})
        if (auto* label = dynamic_cast<StaticTextControlPane*>(GetControl(index)))
            label->SetJustification(TextEditPane::kJustifyCentre);
}

StatusDialog::~StatusDialog() = default;

// A missing control or one of another type fails the cast and is passed over, so a skin that lacks
// a number does no harm to the rest of the sheet.
void StatusDialog::SetNumber(int32_t index, const wchar_t* text, uint8_t digitSet) {
    if (auto* number = dynamic_cast<NumberControl*>(GetControl(index))) number->SetText(text, digitSet);
}

void StatusDialog::SetStaticText(int32_t index, const char16_t* text) {
    if (auto* label = dynamic_cast<StaticTextControlPane*>(GetControl(index))) label->SetText(text);
}

// Without a status record nothing is touched. Without a user only the name, job and emblem keep
// what they showed, while the numbers are still rewritten.
void StatusDialog::Refresh() {
    const Status* status = Status::Instance();
    if (!status) return;
    wchar_t text[NumberControl::kTextCapacity];
    if (const UserObject* user = UserObject::Instance()) {
        SetStaticText(kName, user->Name());
        HumanLook look;
        user->GetLook(look);
        const LanguageMan* language = LanguageMan::Instance();
        // Job 3, for example, takes string 455 + 3 = 458; without a LanguageMan the field is
        // emptied.
        SetStaticText(kJob, language ? language->GetString(kJobString + look.job) : u"");
        if (auto* emblem = dynamic_cast<ImageControlPane*>(GetControl(kJobEmblem))) {
            uint16_t object = 0;
            uint16_t frame = 0;
            HumanObject::GetJobEmblem(look.job, status->signedGrade, object, frame);
            // A job and grade without an emblem hide the picture; otherwise the image is set
            // before the control is shown again.
            if (object == HumanObject::kNoEmblem) {
                emblem->Show(false);
            } else {
                const YPFObject emblems(kStatusArchiveSlot, kJobEmblemEntry, object);
                emblem->SetImage(&emblems, frame);
                emblem->Show(true);
            }
        }
    }
    std::swprintf(text, NumberControl::kTextCapacity, L"%u", static_cast<unsigned>(status->level));
    SetNumber(kLevel, text, 0);
    SetStaticText(kStatusText, status->GetStatusText());
    for (int i = 0; i < 5; ++i) {
        // The ability shown and the control it goes to differ: i = 1 picks ability 3 and writes it
        // to control 6, and the digit set must come from the same ability's grade.
        const int ability = kSheetAbilityOrder[i];
        std::swprintf(text, NumberControl::kTextCapacity, L"%u", static_cast<unsigned>(status->abilities[ability]));
        SetNumber(kAbilityNumbers + i, text, status->abilityGrades[ability]);
    }
    std::swprintf(text, NumberControl::kTextCapacity, L"%u", status->valueL);
    SetNumber(kValueL, text, 0);
    std::swprintf(text, NumberControl::kTextCapacity, L"%d", static_cast<int>(status->signedGrade));
    SetNumber(kSignedGrade, text, 0);
    std::swprintf(text, NumberControl::kTextCapacity, L"%d", static_cast<int32_t>(status->valueF));
    SetNumber(kValueF, text, 0);
    std::swprintf(text, NumberControl::kTextCapacity, L"%d", static_cast<int>(status->signedValueK));
    SetNumber(kValueK, text, 0);
    std::swprintf(text, NumberControl::kTextCapacity, L"%u/%u", status->hit, status->hitMax);
    SetNumber(kHit, text, status->hitGrade);
    std::swprintf(text, NumberControl::kTextCapacity, L"%u/%u", status->mana, status->manaMax);
    SetNumber(kMana, text, status->manaGrade);
    // The sheet has always shown stamina signed, unlike the gauge.
    std::swprintf(text, NumberControl::kTextCapacity, L"%d/%d", static_cast<int32_t>(status->stamina),
                  static_cast<int32_t>(status->staminaMax));
    SetNumber(kStamina, text, status->staminaGrade);
    const bool pointsLeft = status->bonusPoints != 0;
    for (int32_t i = 0; i < kAbilityButtons; ++i) {
        ControlPane* button = GetControl(kFirstAbilityButton + i);
        if (!button) continue;
        // A hidden button must not keep the focus: whoever holds it loses it.
        if (!pointsLeft && button->IsShown()) SetFocus(-1);
        // IsShown() is tested above, before this call changes it, so the focus is dropped when a
        // visible button is about to vanish and not again at later refreshes with no points.
        button->Show(pointsLeft);
    }
    // With no points left the number is hidden without being rewritten, so it keeps its last text
    // until points come again.
    if (ControlPane* points = GetControl(kBonusPoints)) {
        if (pointsLeft) {
            std::swprintf(text, NumberControl::kTextCapacity, L"%d", static_cast<int>(status->bonusPoints));
            SetNumber(kBonusPoints, text, 0);
        }
        points->Show(pointsLeft);
    }
}

// The stored pointer has to take the result each time, since the control it named before is
// deleted by the replacement.
void StatusDialog::SetStateAnimation(uint8_t state) {
    stateAnimation_ = ReplaceStateAnimation(this, stateAnimation_, state, kStateAnimationRect);
}

ImageControlPane* StatusDialog::ReplaceStateAnimation(DialogPane* dialog, ImageControlPane* previous, uint8_t state,
                                                      const Rect& rect) {
    if (previous) {
        // A control the dialog does not hold gives a negative index and is left alone; one that is
        // found is removed and deleted, so the caller must not use its old pointer afterwards.
        const int32_t index = dialog->FindControl(previous);
        if (index >= 0) dialog->RemoveControl(index, true);
    }
    if (state == 0) return nullptr;
    // The state number picks the picture here and the matching YPFState below, so the two must be
    // given the same value.
    const YPFObject animation(kStatusArchiveSlot, kStateAnimationEntry, state);
    auto* control = new ImageControlPane(nullptr, &rect, 0);
    control->SetAnimation(&animation, new YPFState(kStatusArchiveSlot, kStateAnimationEntry, state, 0));
    dialog->AddControl(control);
    return control;
}

void StatusDialog::OnCommand(int32_t index, int32_t) {
    // Control 19 gives button 2, which sends code 4. Indices outside 17 to 21 are ignored, and the
    // base class is not called for them.
    const int32_t button = index - kFirstAbilityButton;
    if (button < 0 || button >= kAbilityButtons) return;
    auto* packet = new CAddAbilityPacket();
    packet->ability = kAbilityCodes[button];
    MapPane::Send(packet);
}

bool StatusDialog::OnPacketEvent(Event* event) {
    if (const auto* status = dynamic_cast<const SStatusPacket*>(event->packet.get())) {
        // The record is updated first because Refresh reads from it and not from the packet.
        if (Status* record = Status::Instance()) record->Update(*status);
        Refresh();
    }
    // Returned for the status packet too, so the message is not claimed here.
    return false;
}
