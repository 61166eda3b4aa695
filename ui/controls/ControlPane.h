// The base of every dialog control: a pane with a small integer model (minimum, value,
// maximum), an enabled state, a pressed part and a tooltip, which tells its observers what the
// user does with it. The dialog that owns a control observes it for every code and turns the
// three notifications into its commands:
//   'DGld' the left button went down on a part: "Control"
//   'DGcl' a click completed (released over the part it went down on): the control and the part
//   'DGvc' the user changed the value: "Control", "OldValue", "NewValue" and, from sliders,
//          "IsFinal" (0 while moving, 1 at the end; a 'DGvc' without it counts as final)
// "Control" is a pointer value holding the sending ControlPane*; the others are 32-bit signed.
// Observers read entry 0 of every value. Setting the value from code never notifies.
#pragma once

#include <cstdint>

#include "app/Color.h"
#include "app/Geometry.h"
#include "app/SubjectObserver.h"
#include "ui/core/Pane.h"

class Event;
class Image;
class Message;
struct YPFObject;

class ControlPane : public SubjectObserver, public Pane {
public:
    // Sprite look-ups that tolerate a missing image library or sprite: an empty box, no image,
    // 0 states, nothing drawn.
    static Rect FrameBox(const YPFObject& image, int32_t frame);
    static Image* FrameImage(const YPFObject& image, int32_t frame);
    static int32_t StateCount(const YPFObject& image);
    DECLARE_CLASS_RECORD()

    static constexpr uint32_t kLeftDown = 'DGld';
    static constexpr uint32_t kClicked = 'DGcl';
    static constexpr uint32_t kValueChanged = 'DGvc';
    static constexpr int kToolTipCapacity = 256;
    static constexpr Color kToolTipColor{255, 255, 255, 255};

    // With a rect (in parent coordinates) the control is positioned there.
    explicit ControlPane(const Rect* rect = nullptr);
    ~ControlPane() override;

    // In a layer tree (not: attached to observers).
    using Pane::IsRegistered;

    // Nothing; controls that host inner panes forward their notifications.
    void OnNotify(SubjectObserver* subject, Message* message) override;
    virtual void SetWantsReturn(uint32_t flag);
    // Negative bounds are taken as 0. A value outside the new bound is moved to it first,
    // through SetValue, so subclasses see the change.
    virtual void SetMinimum(int32_t minimum);
    virtual void SetMaximum(int32_t maximum);
    // Stored as it is: no clamping, no notification.
    virtual void SetValue(int32_t value);
    virtual void SetPressed(int32_t part);
    // Returns the previous state.
    virtual uint32_t Enable();
    virtual void Disable();
    // Any non-zero flag means enabled; returns the previous state.
    virtual uint32_t SetEnabled(uint32_t flag);
    // The modal dialog tells its controls when the keyboard focus arrives and leaves.
    virtual void OnSetFocus();
    virtual void OnKillFocus();

    // One part, the whole rect (also while disabled, unless a kind says otherwise).
    int32_t GetLastPart() const override;
    // Hover: the normal cursor, the hover slot and the tooltip while the mouse moves over the
    // control; nothing else is taken.
    bool OnMouseEvent(Event* event) override;

    // At most 255 characters are kept; null empties the tooltip.
    void SetToolTip(const char16_t* text);
    // Copies the tooltip into out[256], always terminated.
    void GetToolTip(char16_t* out) const;
    const char16_t* GetToolTipText() const { return toolTip_; }
    // Shows the tooltip for part 0 now, or hides it when the text is empty: for controls whose
    // tooltip changes under a resting mouse.
    void UpdateToolTip();

    int32_t GetMinimum() const { return minimum_; }
    int32_t GetValue() const { return value_; }
    int32_t GetMaximum() const { return maximum_; }
    int32_t GetPressed() const { return pressed_; }
    uint32_t IsEnabled() const { return enabled_; }
    uint32_t IsFocusable() const { return focusable_; }
    // Whether Tab and clicks may give the control the keyboard.
    void SetFocusable(uint32_t flag) { focusable_ = flag; }
    uint32_t GetWantsReturn() const { return wantsReturn_; }
    // Text buttons call it at the end of their drawing; an empty hook.
    void FinishDraw() {}

protected:
    // -1 while disabled, so a disabled control is never hit and input passes to the panes below.
    int32_t LastPartWhileEnabled(int32_t last) const { return enabled_ ? last : -1; }
    // Normal cursor, hover := part, the tooltip text shown for part 0 (hidden when empty).
    void HoverPart(int32_t part, const char16_t* toolTip);
    // 'DGld': pressed := part, notify, then capture the mouse with the part.
    void PressWithNotice(int32_t part);
    void NotifyLeftDown();
    void NotifyClick(int32_t part);
    // 'DGvc'; isFinal < 0 leaves "IsFinal" out.
    void NotifyValueChange(int32_t oldValue, int32_t newValue, int32_t isFinal);
    // How a part looks, as sprites number their frames: 0 normal, 1 hover, 2 pressed,
    // 3 disabled (the whole control).
    int32_t LookOf(int32_t part) const;
    bool IsCaptured() const { return GetFocusPart() != -1; }
    static void SetNormalCursor();
    static int32_t FrameCount(const YPFObject& image);
    static void DrawSpriteFrame(const YPFObject& image, int32_t frame, int32_t top, int32_t left);

    // The mouse pattern of buttons, check boxes and similar: a press on a part captures the
    // mouse, the pressed part follows the mouse while captured, and the release over the same
    // part completes a click. BeforeClick runs first on a completed click (the check box flips
    // there).
    bool PressAndRelease(Event* event, bool cursorOnEveryMove);
    virtual void BeforeClick(int32_t part);

    int32_t minimum_ = 0;
    int32_t value_ = 0;
    int32_t maximum_ = 0;
    uint32_t focusable_ = 0;
    uint32_t wantsReturn_ = 0;
    uint32_t enabled_ = 1;
    int32_t pressed_ = -1;
    char16_t toolTip_[kToolTipCapacity] = {};
};

// Right down is taken while captured (a right click during a left press is swallowed); right
// double click, right up and the wheel while over a part; nothing else.
bool TakesOtherButton(uint8_t kind, bool captured, bool overPart);

// Where the mouse is in the pane's own coordinates; false when the pane is not in its layer.
bool GetLocalMousePosition(const Pane* pane, Point* out);

// A thumb dragged to p on a track whose thumb may lie from lo to hi gives range * (p - lo) /
// (hi - lo), p limited to lo..hi and the quotient truncated. False when the track leaves the
// thumb no room (hi <= lo, as in a control narrower than its arrows and thumb).
bool ThumbDragValue(int32_t p, int32_t lo, int32_t hi, int32_t range, int32_t* out);

// Copies at most capacity - 1 units of a terminated text (null: empty) and terminates.
void CopyControlText(char16_t* out, int capacity, const char16_t* text);
