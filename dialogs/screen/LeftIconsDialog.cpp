#include "dialogs/screen/LeftIconsDialog.h"

#include "app/BlackHole.h"
#include "dialogs/screen/ObjectInfoDialog.h"
#include "ui/dialogs/SkinMan.h"

DEFINE_CLASS_RECORD(LeftIconsDialog, ModelessDialogPane)

LeftIconsDialog::LeftIconsDialog() {
    if (SkinMan* skins = SkinMan::Instance()) skins->BuildDialog(kKind, this, nullptr, nullptr);
    info_ = new ObjectInfoDialog();
}

LeftIconsDialog::~LeftIconsDialog() {
    ObjectInfoDialog* info = info_.Get();
    // Closing every skin dialog may have put the panel in the bin already: out of the tree after
    // having been in it, it is the bin's, and giving it again while the bin empties would delete
    // it twice. One never placed (no skin) is still the strip's.
    if (!info || (!info->IsRegistered() && info->WasRegistered())) return;
    if (BlackHole::Instance() && info->IsRegistered())
        info->Close();
    else
        delete info;
}

void LeftIconsDialog::OnCommand(int32_t index, int32_t part) {
    if (index != kInfoButton) {
        ModelessDialogPane::OnCommand(index, part);
        return;
    }
    SkinMan* skins = SkinMan::Instance();
    if (!skins) return;
    skins->ShowDialog(ObjectInfoDialog::kKind, !skins->IsDialogVisible(ObjectInfoDialog::kKind));
}
