#include "frontend/SelectServerDialog.h"

DEFINE_CLASS_RECORD(SelectServerDialog, Pane)

SelectServerDialog::SelectServerDialog() {}
