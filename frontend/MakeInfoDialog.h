// A stand-in until the class is built: it keeps the interface its callers use and does nothing.
#pragma once

#include <cstdint>

class MainMenuPane;

#include "ui/Pane.h"

class MakeInfoDialog : public Pane {
public:
    DECLARE_CLASS_RECORD()

    explicit MakeInfoDialog(MainMenuPane* owner);
    // Page 0 to 3 opens the form on that page; 4 closes it towards the club-service dialog.
    void ShowPage(int32_t page, const char16_t* clubName);
    void UpdateControls();
};
