// A stand-in until the class is built: it keeps the interface its callers use and does nothing.
#pragma once

#include "ui/Pane.h"

class SelectServerDialog : public Pane {
public:
    DECLARE_CLASS_RECORD()

    SelectServerDialog();
};
