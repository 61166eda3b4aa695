/*
 * Drives the body-shape step of account creation on a one-step timer. The constructor builds the
 * controls from the skin and arms that timer; OnTimer advances the opening image one frame per
 * tick, then shows the real controls and stops arming it. From then on a click arrives in
 * OnCommand, which sets both shape controls and passes the index to the hair dialog if one exists.
 */
#include "frontend/UserShapeDialog.h"

#include <string>

#include "app/UITrace.h"
#include "frontend/CharSelectDialog.h"
#include "frontend/UserShapeControl.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/SkinMan.h"

DEFINE_CLASS_RECORD(UserShapeDialog, ModelessDialogPane)

UserShapeDialog::UserShapeDialog() {
    if (SkinMan* skins = SkinMan::Instance()) {
        const SkinMan::CustomControlMaker custom = [](SkinCustomControl* made) {
            made->control = new UserShapeControl(&made->rect, made->index == 0 ? 0 : 1);
        };
        skins->BuildDialog(kSkinKind, this, &custom, nullptr);
    }
    SetOpeningTimer();
}

UserShapeDialog::~UserShapeDialog() {
    // Detaches only while the skin manager still holds this very dialog, so another dialog
    // registered under the same kind is left in place.
    if (SkinMan* skins = SkinMan::Instance(); skins && skins->GetDialog(kSkinKind) == this)
        skins->DetachDialog(kSkinKind, false);
}

void UserShapeDialog::SetOpeningTimer() {
    if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kOpeningTimer, kOpeningStepMs, 0, 0);
}

ImageControlPane* UserShapeDialog::GetOpening() const {
    ControlPane* control = GetControl(kOpeningControl);
    // The class is tested before the static cast, because the skin decides what sits at this
    // index.
    return control && control->IsKindOf(&ImageControlPane::classRecord) ? static_cast<ImageControlPane*>(control)
                                                                        : nullptr;
}

UserShapeControl* UserShapeDialog::GetShapeControl(int32_t index) const {
    ControlPane* control = GetControl(index);
    return control && control->IsKindOf(&UserShapeControl::classRecord) ? static_cast<UserShapeControl*>(control)
                                                                         : nullptr;
}

void UserShapeDialog::OnCommand(int32_t index, int32_t) {
    // Set before the range test below, so a command from index 3 counts as a choice although no
    // shape changes.
    if (index != kOpeningControl) choiceMade_ = 1;
    if (index != 0 && index != 1) return;
    for (int32_t i = 0; i < 2; ++i)
        if (UserShapeControl* shape = GetShapeControl(i)) shape->SetChosen(i == index);
    if (CharSelectDialog* hair = CharSelectDialog::Find()) hair->SetShape(static_cast<uint8_t>(index));
}

void UserShapeDialog::OnTimer(uint32_t id, uint32_t a, uint32_t b) {
    if (id != kOpeningTimer) {
        ModelessDialogPane::OnTimer(id, a, b);
        return;
    }
    ImageControlPane* opening = GetOpening();
    const int32_t frame = opening ? opening->GetFrame() : 0;
    // With 5 frames, ticks move the image from 0 to 4 and the fifth tick falls through to show the
    // controls. A missing image falls through on the first tick.
    if (opening && frame < opening->GetFrameCount() - 1) {
        opening->SetFrame(static_cast<int16_t>(frame + 1));
        SetOpeningTimer();
        return;
    }
    // The skin's placeholders stand for records without a control: they stay hidden.
    for (int32_t i = 0; i < GetControlCount(); ++i)
        if (ControlPane* control = GetControl(i); !control->IsKindOf(&SkinPlaceholderControlPane::classRecord))
            control->Show(true);
    // The opening has played: the shapes take clicks from here on.
    UITrace::Record("opened " + std::to_string(kSkinKind));
}

bool UserShapeDialog::HasOpeningStarted() const {
    const ImageControlPane* opening = GetOpening();
    return opening && opening->GetFrame() != 0;
}
