/*
 * Slides the status, inventory and skills dialogs in and out at the press of a button, finding
 * each by its kind through SkinMan and holding no pointer to it. OnCommand sends a button to
 * ToggleSide or OpenCommunity, and UpdateControls then reads the visibility back from SkinMan, so
 * the strip stores no open or closed state of its own. The community menu and the side dialogs
 * exclude one another: opening either puts the other away first.
 */
#include "dialogs/screen/RightIconsDialog.h"

#include "graphics/ItemsLink.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/SkinLink.h"
#include "ui/dialogs/SkinMan.h"
#include "world/UserObject.h"

DEFINE_CLASS_RECORD(RightIconsDialog, ModelessDialogPane)

namespace {

// Every side dialog slides toward the right edge.
constexpr int32_t kSlideRight = 2;
constexpr int32_t kSideSteps = 3;
constexpr int32_t kInventorySteps = 2;
// The order must follow the button indices, because UpdateControls pairs entry i with button
// kStatusButton + i: entry 1, the inventory, goes with button 3.
constexpr int32_t kSideKinds[] = {RightIconsDialog::kStatusKind, RightIconsDialog::kInventoryKind,
                                  RightIconsDialog::kSkillsKind};

// The estimate window belongs to the inventory and skill lists: it goes before they slide out.
bool HasItemEstimate(int32_t kind) {
    return kind == RightIconsDialog::kInventoryKind || kind == RightIconsDialog::kSkillsKind;
}

}  // namespace

RightIconsDialog::RightIconsDialog() {
    if (SkinMan* skins = SkinMan::Instance()) skins->BuildDialog(kKind, this, nullptr, nullptr);
    SetInputFlags(2, 2);
}

void RightIconsDialog::ToggleSide(int32_t kind) {
    SkinMan* skins = SkinMan::Instance();
    if (!skins) return;
    // Raised across the slides and dropped after them, so IsBusy() answers true to whatever asks
    // while they are being ordered.
    busy_ = 1;
    if (!skins->IsDialogVisible(kind)) {
        for (int32_t other : kSideKinds) {
            if (other == kind || !skins->IsDialogVisible(other)) continue;
            skins->SlideDialog(other, kSlideRight, false, kSideSteps);
            if (HasItemEstimate(other)) ItemsLink::Get().DeleteItemEstimate();
        }
        SkinLink::Get().HideCommunityLists();
        skins->ShowDialog(kCommunityKind, false);
        skins->SlideDialog(kind, kSlideRight, true, kind == kInventoryKind ? kInventorySteps : kSideSteps);
    } else {
        if (HasItemEstimate(kind)) ItemsLink::Get().DeleteItemEstimate();
        skins->SlideDialog(kind, kSlideRight, false, kSideSteps);
    }
    busy_ = 0;
}

void RightIconsDialog::OpenCommunity() {
    SkinMan* skins = SkinMan::Instance();
    if (!skins) return;
    if (skins->IsDialogVisible(kCommunityKind)) {
        SkinLink::Get().HideCommunityLists();
        skins->ShowDialog(kCommunityKind, false);
        return;
    }
    busy_ = 1;
    for (int32_t kind : {kInventoryKind, kSkillsKind, kStatusKind})
        if (skins->IsDialogVisible(kind)) skins->SlideDialog(kind, kSlideRight, false, kSideSteps);
    busy_ = 0;
    skins->ShowDialog(kCommunityKind, true);
}

void RightIconsDialog::OnCommand(int32_t index, int32_t part) {
    switch (index) {
    case kStatusButton: ToggleSide(kStatusKind); break;
    case kInventoryButton: ToggleSide(kInventoryKind); break;
    case kSkillsButton: ToggleSide(kSkillsKind); break;
    case kCommunityButton: OpenCommunity(); break;
    case kOptionsButton:
        if (UserObject::Instance())
            if (SkinMan* skins = SkinMan::Instance())
                if (DialogPane* options = skins->GetDialog(kOptionsKind)) options->Show(true);
        break;
    // Commands left to the base class return here and skip the UpdateControls() call below.
    default: ModelessDialogPane::OnCommand(index, part); return;
    }
    UpdateControls();
}

void RightIconsDialog::UpdateControls() {
    SkinMan* skins = SkinMan::Instance();
    // Without a SkinMan the three buttons are set to 0, as if their dialogs were hidden.
    for (int32_t i = 0; i < 3; ++i)
        if (ControlPane* button = GetControl(kStatusButton + i))
            button->SetValue(skins && skins->IsDialogVisible(kSideKinds[i]) ? 1 : 0);
}

void RightIconsDialog::Draw(int32_t top, int32_t left) {
    // One step a frame, however often the frame's drawing runs.
    const PaneMan* panes = PaneMan::Instance();
    // With no PaneMan no pass counts as a repeat, so the picture steps on each draw while the
    // strip is shown.
    if (IsShown() && !(panes && panes->IsRepeatPass()))
        if (auto* animation = dynamic_cast<ImageControlPane*>(GetControl(kAnimation))) animation->NextFrame();
    ModelessDialogPane::Draw(top, left);
}
