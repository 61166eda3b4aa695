// A stand-in until the logo pane is built: the full-screen pane that will play the logo videos
// covers the screen in black (the screen is not cleared between frames) and plays nothing.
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
