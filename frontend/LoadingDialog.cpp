/*
 * Puts a moving picture in a modal box and swallows the keys it gets, apart from two actions that
 * it carries out itself. The map screen reaches the one instance through ShowLoading, which ends
 * in Show.
 */
#include "frontend/LoadingDialog.h"

#include "app/ActionTable.h"
#include "app/UITrace.h"
#include "app/UserProfile.h"
#include "frontend/ChatButton.h"
#include "frontend/GameLink.h"
#include "graphics/YPFObject.h"
#include "graphics/YPFState.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/dialogs/SkinMan.h"

DEFINE_CLASS_RECORD(LoadingDialog, ModalDialogPane)

namespace {

// Centred on the 800 x 600 screen.
constexpr int32_t kTop = 214;
// Half of what the box leaves free, rounded down: (800 - 229) / 2 gives 285, and for the top (600
// - 171) / 2 gives 214.
constexpr int32_t kLeft = 285;

}  // namespace

LoadingDialog::LoadingDialog() {
    const Rect place{kTop, kLeft, kTop + kHeight, kLeft + kWidth};
    Register(&place, nullptr, nullptr, kLayer);
    // Static, so the address handed to the control stays good after the constructor returns.
    static const YPFObject kPicture(kPictureSlot, kPictureEntry, 0);
    const Rect whole{0, 0, kHeight, kWidth};
    auto* picture = new ImageControlPane(nullptr, &whole, 0);
    picture->SetAnimation(&kPicture, new YPFState(kPictureSlot, kPictureEntry, 0, 0));
    AddControl(picture);
}

LoadingDialog::~LoadingDialog() {
    if (IsRegistered()) Unregister();
}

void LoadingDialog::Show(bool show) {
    ModalDialogPane::Show(show);
    UITrace::Record(show ? "loading shown" : "loading hidden");
}

void LoadingDialog::ShowLoading(bool show) {
    if (LoadingDialog* dialog = Instance()) dialog->Show(show);
}

bool LoadingDialog::OnKeyEvent(Event* event) {
    const UserProfile* profile = UserProfile::Instance();
    const int32_t action = profile ? profile->FindKeyAction(static_cast<int32_t>(profile->autoChat), event) : -1;
    switch (action) {
    case kActionChatInput:
        PressChatButton(true);
        break;
    case kActionGroup:
        // The group command belongs to the experience bar, so it is run there as command 1.
        if (SkinMan* skins = SkinMan::Instance())
            if (DialogPane* bar = skins->GetDialog(GameLink::kExpBarKind)) bar->OnCommand(1, 0);
        break;
    default:
        break;
    }
    // Nothing reaches the map screen while the map loads.
    return true;
}
