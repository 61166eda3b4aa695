// A stand-in until the class is built: it keeps the interface its callers use and does nothing.
#pragma once

#include <cstdint>

#include "ui/Pane.h"

class IntroPane : public Pane {
public:
    DECLARE_CLASS_RECORD()

    // Video 0 or 1 is both the video entry and the mode; the text passes on to the next step.
    IntroPane(uint8_t video, const char16_t* text);
};
