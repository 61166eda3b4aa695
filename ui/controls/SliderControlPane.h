// The slider: a decrease arrow (part 1), a draggable thumb (part 2) and an increase arrow
// (part 3) over a tiled track (part 0). Holding an arrow steps the value once at the press, then
// after 200 ms every 30 ms while the mouse stays on it; dragging the thumb follows the mouse on
// the same timer. Every change goes out as 'DGvc' with "IsFinal" 0, and the release ends with one
// more 'DGvc' whose "IsFinal" is 1.
//
// Sprite frames: 0 track (1 while disabled), 2 to 5 decrease arrow, 6 to 9 increase arrow,
// 10 to 13 thumb, each as normal, hover, pressed, disabled.
#pragma once

#include <cstdint>

#include "graphics/YPFObject.h"
#include "ui/controls/ControlPane.h"

class SliderControlPane : public ControlPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr uint32_t kRepeatTimer = 'SCtm';
    static constexpr uint32_t kFirstRepeatDelay = 200;
    static constexpr uint32_t kRepeatInterval = 30;
    enum Part : int32_t { kTrack = 0, kDecrease = 1, kThumb = 2, kIncrease = 3 };

    SliderControlPane(const YPFObject* image, const Rect* rect);

    // What a press on the part does, without the 'DGld': for code that drives the slider.
    void PressPart(int32_t part, int32_t y, int32_t x);

    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;
    int32_t GetLastPart() const override;
    void GetPartRect(int32_t part, Rect* out) const override;
    bool OnMouseEvent(Event* event) override;
    void Draw(int32_t top, int32_t left) override;

    const Point& GetDragOffset() const { return dragOffset_; }

private:
    void TrackStep();
    void SetValueByUser(int32_t value);

    YPFObject image_;
    Point dragOffset_;
};
