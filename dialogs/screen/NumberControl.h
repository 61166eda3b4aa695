// Short numbers drawn with the game's digit images instead of a font: the gauges, the experience
// bar, the status sheet and the inventory's money show them. Digits, "%", "+", "/" and "-" have an
// image; any other character is left out without taking room. A sibling draws one occupation icon
// centred in its rectangle.
#pragma once

#include <cstdint>

#include "ui/controls/ControlPane.h"
#include "ui/dialogs/SkinMan.h"

class NumberControl : public ControlPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int kTextCapacity = 256;
    static constexpr uint8_t kDigitSets = 3;
    enum Alignment : uint8_t { kLeft = 0, kCentred = 1, kRight = 2 };
    // Blend 0 draws with each image's own alpha; blend 1 with the constant alpha level.
    static constexpr uint32_t kImageAlpha = 0;
    static constexpr uint32_t kConstantAlpha = 1;

    explicit NumberControl(const Rect* rect = nullptr);

    // A skin dialog's custom controls as number controls of these settings, at their records'
    // rectangles.
    static SkinMan::CustomControlMaker SkinMaker(uint8_t alignment, uint32_t blend, uint8_t alpha,
                                                 const wchar_t* initialText);

    // At most 255 characters are kept; a digit set past the last is set 0.
    void SetText(const wchar_t* text, uint8_t digitSet);
    // out holds kTextCapacity characters.
    void GetText(wchar_t* out, uint8_t* digitSet) const;
    const wchar_t* GetText() const { return text_; }
    uint8_t GetDigitSet() const { return digitSet_; }
    void SetAlignment(uint8_t alignment) { alignment_ = alignment; }

    void Draw(int32_t top, int32_t left) override;

    // Set by the dialog right after construction.
    uint32_t blend = kImageAlpha;
    uint8_t alpha = 31;

private:
    wchar_t text_[kTextCapacity] = L"0";
    uint8_t alignment_ = kLeft;
    uint8_t digitSet_ = 0;
};

class OccupationControl : public ControlPane {
public:
    DECLARE_CLASS_RECORD()

    OccupationControl() : ControlPane(nullptr) {}
    explicit OccupationControl(const Rect* rect) : ControlPane(rect) {}

    void SetOccupation(int16_t occupation) { occupation_ = occupation; }
    int16_t GetOccupation() const { return occupation_; }

    void Draw(int32_t top, int32_t left) override;

private:
    int16_t occupation_ = 0;
};
