/*
 * Answers from the current protector dialog: the id is given even while the panel is hidden, and
 * is 0 without a dialog.
 */
#include "dialogs/info/InfoDialogs.h"

#include "dialogs/info/ProtectorDialog.h"
#include "ui/dialogs/SkinMan.h"

bool InfoDialogs::IsProtectorVisible() const {
    const SkinMan* skins = SkinMan::Instance();
    return skins && ProtectorDialog::Current() && skins->IsDialogVisible(ProtectorDialog::kKind);
}

uint32_t InfoDialogs::GetProtectorID() const {
    const ProtectorDialog* dialog = ProtectorDialog::Current();
    return dialog ? dialog->GetProtectorID() : 0;
}
