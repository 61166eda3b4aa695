#include "frontend/MakeInfoDialog.h"

DEFINE_CLASS_RECORD(MakeInfoDialog, Pane)

MakeInfoDialog::MakeInfoDialog(MainMenuPane*) {}
void MakeInfoDialog::ShowPage(int32_t, const char16_t*) {}
void MakeInfoDialog::UpdateControls() {}
