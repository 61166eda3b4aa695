#include "frontend/ZemkoClubAuthDialog.h"

DEFINE_CLASS_RECORD(ZemkoClubAuthDialog, Pane)

ZemkoClubAuthDialog::ZemkoClubAuthDialog(uint32_t) {}
