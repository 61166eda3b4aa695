// The text button of script dialogs: its caption centred and underlined across exactly the
// caption's width, in a colour per state (grey disabled, blue pressed, red under the mouse, a
// light blue otherwise).
#pragma once

#include "ui/controls/ButtonControlPane.h"

class UndTextButtonControlPane : public ButtonControlPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr Color kNormal{88, 174, 214, 255};

    UndTextButtonControlPane(const char16_t* text, const Rect* rect) : ButtonControlPane(text, rect) {}
    ~UndTextButtonControlPane() override;

    void Draw(int32_t top, int32_t left) override;
};
