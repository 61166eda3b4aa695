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
    if (!info) return;
    // Into the bin, which takes a pane once however often it is given.
    if (BlackHole::Instance())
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
