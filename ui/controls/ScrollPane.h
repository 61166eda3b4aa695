// The scroll bar: two arrows (parts 1 and 5), a track split by the thumb (part 3) into page-back
// and page-forward areas (parts 2 and 4), and a position between 0 and a maximum. It never moves
// itself: every arrow step, page step and thumb drag is a request to its observers,
//   'SPsc' "IsHoriz", "OldValue", "NewValue"
// which apply it with SetPosition and move their content; the page step is asked each time,
//   'SPcu' "IsHoriz", answered by adding "Result" (no answer: no page step),
// and a press on a part is told with 'DGld'. Holding a part repeats its step on the pane
// manager's timer, 200 ms after the press and then every 30 ms.
//
// Sprite frames: 0 and 1 the track's caps, 2 the tiled track, 3 and 4 the back arrow normal and
// pressed, 5 and 6 the forward arrow, 7 the thumb. Only vertical bars draw from a sprite; without
// one a bar is drawn as flat boxes.
#pragma once

#include <cstdint>
#include <memory>

#include "app/SubjectObserver.h"
#include "graphics/YPFObject.h"
#include "ui/core/Pane.h"

class ScrollPane : public SubjectObserver, public Pane {
public:
    static constexpr uint32_t kLeftDown = 'DGld';
    static constexpr uint32_t kPageSize = 'SPcu';
    static constexpr uint32_t kScroll = 'SPsc';
    static constexpr uint32_t kRepeatTimer = 'SPtm';
    static constexpr uint32_t kFirstRepeatDelay = 200;
    static constexpr uint32_t kRepeatInterval = 30;
    static constexpr int16_t kMaxRange = 30000;
    // Basic.dat entry 22, object 0.
    static constexpr uint32_t kDefaultSpriteSlot = 0;
    static constexpr uint32_t kDefaultSpriteEntry = 22;
    enum BarPart : int32_t { kBackArrow = 1, kPageBack = 2, kThumb = 3, kPageForward = 4, kForwardArrow = 5 };

    // With the default sprite; the owner positions the bar.
    explicit ScrollPane(uint32_t horizontal);
    ~ScrollPane() override;

    using Pane::IsRegistered;

    // A copy is kept and the frames measured; a vertical bar becomes as wide as the widest frame,
    // a horizontal one as high as the highest. Null: the flat drawing.
    void SetImage(const YPFObject* image);
    const YPFObject* GetImage() const { return image_.get(); }
    // Limited to 0..30000; a position above a new maximum is lowered to it.
    void SetMaximum(int16_t maximum);
    // Places the bar (Pane::SetPosition).
    using Pane::SetPosition;
    // Stored as it is: owners call it when they apply a request or scrolled by themselves.
    void SetPosition(int16_t position) { position_ = position; }
    // Asks the observers for the position (when it differs), as a user action would.
    void RequestPosition(int16_t position);
    int16_t GetPosition() const { return position_; }
    int16_t GetMaximum() const { return maximum_; }
    uint32_t IsHorizontal() const { return horizontal_; }

    uint32_t Enable();
    void Disable() { enabled_ = 0; }
    bool IsActive() const { return enabled_ && maximum_ > 0; }
    int32_t GetPressed() const { return pressed_; }

    // The press without its 'DGld', and its end: for owners that drive the bar themselves.
    void PressPart(int32_t part, int32_t y, int32_t x);
    void Release();

    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;
    int32_t GetLastPart() const override;
    void GetPartRect(int32_t part, Rect* out) const override;
    bool OnMouseEvent(Event* event) override;
    void Draw(int32_t top, int32_t left) override;

private:
    struct Size {
        int32_t h = 0;
        int32_t w = 0;
    };
    void SpritePartRect(int32_t part, Rect* out) const;
    void FlatPartRect(int32_t part, Rect* out) const;
    // A rect spanning the bar across, from a to b along its axis.
    Rect Along(int32_t a, int32_t b) const;
    void TrackStep();
    void DragThumb(const Point& at);
    void Request(int32_t position);

    uint32_t horizontal_;
    std::unique_ptr<YPFObject> image_;
    Size frames_[8];
    int16_t position_ = 0;
    int16_t maximum_ = 0;
    uint32_t enabled_ = 1;
    int8_t pressed_ = -1;
    Point dragOffset_;
};
