// A stand-in until the class is built: it keeps the interface its callers use and does nothing.
#pragma once

#include <cstdint>

#include "ui/Pane.h"

class MainMenuPane : public Pane {
public:
    DECLARE_CLASS_RECORD()

    MainMenuPane(uint8_t direct, uint8_t newAccount);
    void EnterGame();
};
