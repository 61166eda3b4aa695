#include "frontend/IntroPane.h"

DEFINE_CLASS_RECORD(IntroPane, Pane)

IntroPane::IntroPane(uint8_t, const char16_t*) {}
