#include "frontend/UserShapeDialog.h"

DEFINE_CLASS_RECORD(UserShapeDialog, Pane)

UserShapeDialog::UserShapeDialog() {}
bool UserShapeDialog::HasOpeningStarted() const { return false; }
int32_t UserShapeDialog::HasChoice() const { return 0; }
