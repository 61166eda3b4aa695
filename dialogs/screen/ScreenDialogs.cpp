#include "dialogs/screen/ScreenDialogs.h"

#include "dialogs/screen/StatusDialog.h"

// The map-name banner.
void ScreenDialogs::ShowMapName(const char16_t*) {}

// The inventory and the skill dialogs animate the state beside the status sheet once they exist.
void ScreenDialogs::SetStateAnimation(uint8_t state) {
    if (StatusDialog* sheet = StatusDialog::Instance()) sheet->SetStateAnimation(state);
}

void ScreenDialogs::RefreshStatus() {
    if (StatusDialog* sheet = StatusDialog::Instance()) sheet->Refresh();
}

// The position panel.
void ScreenDialogs::ToggleUserPos() {}

// The object information panel.
void ScreenDialogs::ShowObjectInfo(uint16_t, const Color&, const char16_t*) {}
