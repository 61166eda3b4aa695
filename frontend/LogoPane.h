// The full-screen pane that plays the logo videos and leads on into the front end. Until the
// videos play it covers the screen in black: the screen is not cleared between frames.
#pragma once

#include <string>

#include "app/Singleton.h"
#include "ui/Pane.h"

class LogoPane : public Singleton<LogoPane>, public Pane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kLayer = 2;

    // The text is the server's terms text, or null.
    explicit LogoPane(const char16_t* text);

    void Draw(int32_t top, int32_t left) override;

private:
    std::u16string text_;
};
