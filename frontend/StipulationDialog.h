// A stand-in until the class is built: it keeps the interface its callers use and does nothing.
#pragma once

#include "ui/Pane.h"

class StipulationDialog : public Pane {
public:
    DECLARE_CLASS_RECORD()

    // The caller keeps its own text.
    explicit StipulationDialog(const char16_t* text);
};
