// The small sheet of a lasting spell, shown while the right button is held on its icon: the
// icon, the spell's name and its remaining and total time.
#pragma once

#include <cstdint>

#include "ui/dialogs/DialogPane.h"

class StaticTextControlPane;

class LastingSpellEstimateDialog : public ModelessDialogPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kLayer = 2;
    static constexpr int32_t kWidth = 172;
    static constexpr int32_t kHeight = 122;
    // Basic.dat entry 11, object 0, frame 2.
    static constexpr uint32_t kBackgroundEntry = 11;
    static constexpr uint16_t kBackgroundFrame = 2;

    // The sheet's top-left corner on the screen. A null text or name leaves that part out; the
    // time text's first line (before a line break) is the remaining time, the rest the duration.
    LastingSpellEstimateDialog(int32_t top, int32_t left, const char16_t* timeText, const char16_t* name, uint8_t kind,
                               uint16_t icon);

    void SetFirstLine(const char16_t* text);
    // Null without a time text.
    StaticTextControlPane* FirstLine() const { return firstLine_; }

private:
    StaticTextControlPane* firstLine_ = nullptr;
};
