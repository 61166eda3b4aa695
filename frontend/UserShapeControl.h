// One body shape of account creation: the preview figure played in place, with the chosen hair
// in the chosen colour once the shape is chosen and its choice action has played. Composed
// pictures are kept by look and frame, so the figure's animation is composed once per frame and
// hair, not once per draw.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "app/Color.h"
#include "app/Geometry.h"
#include "graphics/YPFObject.h"
#include "ui/controls/ControlPane.h"

class Image;
class YPFState;

class UserShapeControl : public ControlPane {
public:
    DECLARE_CLASS_RECORD()

    enum Mode : uint8_t { kNotChosen = 0, kChosen = 1, kPlayingChoice = 2 };

    static constexpr size_t kCacheCapacity = 32;
    // Where the figure's anchor lies from the control's top-left corner.
    static constexpr int32_t kAnchorTop = 100;
    static constexpr int32_t kAnchorLeft = 40;
    static constexpr uint16_t kChoiceAction = 1;
    static constexpr float kChoiceSpeedPercent = 100.0f;

    // The preview sprite file of a shape (kind 0 or 1).
    static uint32_t EntryOf(uint8_t kind);

    UserShapeControl(const Rect* rect, uint8_t kind);
    // The cached pictures go to the deferred-delete bin: one may still be drawn this frame.
    ~UserShapeControl() override;

    // Chosen: the choice action plays once, then the figure stands in state 1 with its hair.
    // Not chosen: state 0 without hair. Choosing again leaves a running choice action alone.
    void SetChosen(bool chosen);

    // The button protocol on part 0: a click tells the dialog, which chooses the shape.
    bool OnMouseEvent(Event* event) override;
    void Draw(int32_t top, int32_t left) override;

    uint8_t GetMode() const { return mode_; }
    uint8_t GetKind() const { return kind_; }
    YPFState* GetPlayer() const { return player_.get(); }

    // With hair (kind, style, colour); without: the kind and every low bit set.
    static uint64_t LookKey(uint8_t kind, int8_t style, const Color& colour);
    static uint64_t LookKeyWithoutHair(uint8_t kind);
    // The current look: with the hair dialog's style and colour once chosen.
    uint64_t CurrentLookKey() const;
    // A draw info's flag, frame, action and element, each as a signed 16-bit digit.
    static uint64_t FrameKey(const YPFDrawInfo& info);
    // The player's current draw info.
    uint64_t CurrentFrameKey() const;

    size_t GetCacheSize() const { return cache_.size(); }
    // Whether a picture for the keys is cached (for tests and tracing).
    bool IsCached(uint64_t look, uint64_t frame) const;

private:
    struct CacheRecord {
        uint64_t look = 0;
        uint64_t frame = 0;
        Image* image = nullptr;
        Point offset;
    };

    void OnChoiceEnd(uint32_t ended);
    // A new record for the current look and frame, the oldest dropped when the cache is full.
    const CacheRecord& Compose(uint64_t look, uint64_t frame);

    std::unique_ptr<YPFState> player_;
    uint8_t mode_ = kNotChosen;
    uint8_t kind_ = 0;
    std::deque<CacheRecord> cache_;
};
