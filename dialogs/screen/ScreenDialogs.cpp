#include "dialogs/screen/ScreenDialogs.h"

#include "dialogs/items/InventoryDialog.h"
#include "dialogs/screen/MapNameDialog.h"
#include "dialogs/screen/ObjectInfoDialog.h"
#include "dialogs/screen/StatusDialog.h"
#include "dialogs/screen/UserPosDialog.h"
#include "dialogs/skills/SkillSpellDialog.h"
#include "ui/dialogs/SkinMan.h"

// The banner registers with the map screen, which closes the one shown before.
void ScreenDialogs::ShowMapName(const char16_t* name) { new MapNameDialog(name, MapNameDialog::kUsualDisplay); }

// The inventory and the skill dialogs animate the state beside the status sheet once they exist.
void ScreenDialogs::SetStateAnimation(uint8_t state) {
    if (StatusDialog* sheet = StatusDialog::Instance()) sheet->SetStateAnimation(state);
    if (InventoryDialog* inventory = InventoryDialog::Instance()) inventory->SetStateAnimation(state);
    if (SkillSpellDialog* skills = SkillSpellDialog::Instance()) skills->SetStateAnimation(state);
}

void ScreenDialogs::RefreshStatus() {
    if (StatusDialog* sheet = StatusDialog::Instance()) sheet->Refresh();
}

void ScreenDialogs::ToggleUserPos() {
    if (UserPosDialog* panel = UserPosDialog::Instance()) panel->ToggleShown();
}

void ScreenDialogs::ShowObjectInfo(uint16_t icon, const Color& colour, const char16_t* name) {
    SkinMan* skins = SkinMan::Instance();
    if (auto* info = dynamic_cast<ObjectInfoDialog*>(skins ? skins->GetDialog(ObjectInfoDialog::kKind) : nullptr))
        info->ShowObject(icon, name, &colour);
}
