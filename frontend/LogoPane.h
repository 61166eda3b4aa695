// The full-screen pane that plays the logo videos and leads on into the front end.
// A stand-in until the logo pane is built: it plays nothing.
#pragma once

#include <string>

#include "app/LObject.h"

class LogoPane : public LObject {
public:
    DECLARE_CLASS_RECORD()

    // The text is the server's terms text, or null.
    explicit LogoPane(const char16_t* text);

private:
    std::u16string text_;
};
