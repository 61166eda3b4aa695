// The push button: a caption drawn in a colour for each state, a sprite with a frame (or an
// animated state) for each state, or a custom look drawn by a derived class. It keeps no value;
// it reports a press with 'DGld' and a completed click with 'DGcl' (its part value 0).
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/YPFObject.h"
#include "ui/controls/ControlPane.h"

class YPFState;

class ButtonControlPane : public ControlPane {
public:
    DECLARE_CLASS_RECORD()

    enum Kind : uint8_t { kText = 0, kImage = 1, kCustom = 2 };
    // Frames and states of image buttons.
    enum Look : uint16_t { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3 };
    static constexpr Color kTextDisabled{128, 128, 128, 255};
    static constexpr Color kTextPressed{0, 0, 255, 255};
    static constexpr Color kTextHover{255, 0, 0, 255};
    static constexpr Color kTextNormal{255, 255, 255, 255};

    explicit ButtonControlPane(const Rect* rect);
    ButtonControlPane(const char16_t* text, const Rect* rect);
    // A sprite object with exactly 4 states is played by a state player.
    ButtonControlPane(const YPFObject* image, const Rect* rect);
    // Sized by frame 0's box, with its origin at the point.
    ButtonControlPane(const YPFObject* image, const Point* origin);
    ~ButtonControlPane() override;

    // The modal dialog marks its default button.
    void SetDefault(uint32_t mark) { default_ = mark; }
    uint32_t GetDefault() const { return default_; }
    Kind GetKind() const { return kind_; }

    // Copies at most capacity units (buffer holds capacity + 1) and returns the count; other
    // kinds than text write an empty text.
    int16_t GetText(char16_t* buffer, int16_t capacity) const;
    void SetText(const char16_t* text);
    void SetImage(const YPFObject* image);
    // Another sprite for an image button, optionally at another place; the kind stays.
    void ReplaceImage(const YPFObject* image, const Rect* rect);
    void GetImage(YPFObject* out) const { *out = image_; }
    YPFState* GetPlayer() const { return player_.get(); }

    int32_t GetLastPart() const override;
    bool OnMouseEvent(Event* event) override;
    // Its looks (lit, pressed), the pointer's shape and the tooltip ask for their frames.
    bool AsksFramesForRepeatedMoves() const override { return true; }
    void Draw(int32_t top, int32_t left) override;
    void FinishDraw() {}

protected:
    // The caption centred in the pane in `color`; the box of the drawn line (its width the
    // caption's) in `drawn`. False when there is no caption or no font to draw it.
    bool DrawCaption(int32_t top, int32_t left, Color color, Rect* drawn = nullptr);

private:
    void TakeImage(const YPFObject* image);

    uint32_t default_ = 0;
    Kind kind_ = kCustom;
    std::unique_ptr<char16_t[]> text_;
    YPFObject image_;
    std::unique_ptr<YPFState> player_;
};
