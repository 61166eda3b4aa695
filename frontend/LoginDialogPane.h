// A stand-in until the class is built: it keeps the interface its callers use and does nothing.
#pragma once

#include <cstdint>

class MainMenuPane;

#include "ui/Pane.h"

class LoginDialogPane : public Pane {
public:
    DECLARE_CLASS_RECORD()

    // The user id is used only in language 3.
    LoginDialogPane(MainMenuPane* owner, uint8_t quitOnCancel, const char16_t* userId);
};
