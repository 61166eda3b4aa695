// A stand-in until the class is built: it keeps the interface its callers use and does nothing.
#pragma once

#include <cstdint>

#include "ui/Pane.h"

class UserShapeDialog : public Pane {
public:
    DECLARE_CLASS_RECORD()

    UserShapeDialog();
    bool HasOpeningStarted() const;
    int32_t HasChoice() const;
};
