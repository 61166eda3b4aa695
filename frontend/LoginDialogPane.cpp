#include "frontend/LoginDialogPane.h"

DEFINE_CLASS_RECORD(LoginDialogPane, Pane)

LoginDialogPane::LoginDialogPane(MainMenuPane*, uint8_t, const char16_t*) {}
