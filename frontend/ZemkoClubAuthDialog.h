// A stand-in until the class is built: it keeps the interface its callers use and does nothing.
#pragma once

#include <cstdint>

#include "ui/Pane.h"

class ZemkoClubAuthDialog : public Pane {
public:
    DECLARE_CLASS_RECORD()

    // Mode 1: the player has a club account; 0: the registration offer.
    explicit ZemkoClubAuthDialog(uint32_t mode);
};
