// The check box: a two-state box drawn from a sprite (frames 0 normal, 1 hover, 2 pressed,
// 3 disabled while unchecked; 4 to 7 the same while checked). Each completed click flips the
// value before the 'DGcl' goes out, so observers read the new state.
#pragma once

#include <cstdint>

#include "graphics/YPFObject.h"
#include "ui/controls/ControlPane.h"

class CheckBoxControlPane : public ControlPane {
public:
    DECLARE_CLASS_RECORD()

    CheckBoxControlPane(const YPFObject* image, const Rect* rect);

    // A flag for the dialog's own use; the box does not read it.
    virtual uint32_t GetFlag() const { return flag_; }
    virtual void SetFlag(uint32_t flag) { flag_ = flag; }

    int32_t GetLastPart() const override;
    bool OnMouseEvent(Event* event) override;
    void Draw(int32_t top, int32_t left) override;
    // The frame Draw shows now.
    int32_t CurrentFrame() const;

protected:
    void BeforeClick(int32_t part) override;

private:
    YPFObject image_;
    uint32_t flag_ = 1;
};
