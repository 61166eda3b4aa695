/*
 * Fills the pane from the skin of its kind; without a skin manager it stays unfilled but is traced
 * all the same.
 */
#include "dialogs/DialogShell.h"

#include <string>

#include "app/UITrace.h"
#include "ui/dialogs/SkinMan.h"

DEFINE_CLASS_RECORD(DialogShell, ModelessDialogPane)

DialogShell::DialogShell(int32_t kind) : kind_(kind) {
    if (SkinMan* skins = SkinMan::Instance()) skins->BuildDialog(kind, this, nullptr, nullptr);
    UITrace::Record("shell " + std::to_string(kind));
}
