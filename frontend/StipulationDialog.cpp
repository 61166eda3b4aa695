#include "frontend/StipulationDialog.h"

DEFINE_CLASS_RECORD(StipulationDialog, Pane)

StipulationDialog::StipulationDialog(const char16_t*) {}
