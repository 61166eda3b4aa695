// A label whose background grows with its text: a left cap, a middle piece repeated as often as
// the text needs, and a right cap (frames 0, 1 and 2 of its sprite), centred on the control's
// origin, with the text on top. Dialogs set the anchor (keep the label on the screen), the draw
// mode and the alpha directly: the map-name banner fades its label out with draw mode 5.
#pragma once

#include <cstdint>

#include "app/Color.h"
#include "graphics/YPFObject.h"
#include "ui/controls/ControlPane.h"

class VariableWidthControlPane : public ControlPane {
public:
    DECLARE_CLASS_RECORD()

    enum Anchor : uint8_t { kKeepLeftEdge = 0, kKeepRightEdge = 1, kFree = 255 };
    static constexpr int32_t kScreenWidth = 800;

    // Null (or an archive slot of -1) means no image: only the text is drawn.
    VariableWidthControlPane(const YPFObject* image, const Rect* rect);

    void SetImage(const YPFObject* image);
    // At most 255 characters; a null colour means opaque white.
    void SetText(const char16_t* text, const Color* colour);
    const char16_t* GetText() const { return text_; }
    const Color& GetTextColor() const { return textColor_; }

    void Draw(int32_t top, int32_t left) override;

    // Where the pieces go for a pane origin at x = left, in screen columns.
    struct Layout {
        int32_t labelLeft, middleLeft, middleRight, labelRight;
        int32_t middleCount;
    };
    Layout Measure(int32_t left) const;

    uint8_t anchor = kFree;
    uint32_t drawMode = 0;
    uint8_t alpha = 31;

private:
    YPFObject image_;
    char16_t text_[kToolTipCapacity] = {};
    Color textColor_{255, 255, 255, 255};
};
