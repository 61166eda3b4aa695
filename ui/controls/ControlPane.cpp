/*
 * Gives dialog controls their shared behaviour: the integer model, hover and tooltip handling, the
 * press, capture and release cycle, and the messages sent to observers. Mouse input enters through
 * OnMouseEvent or PressAndRelease. Both ask HitTest for the part under the mouse and read the
 * focus part as the captured one, with -1 meaning none. The results land in pressed_ and the hover
 * slot, from which LookOf derives how a part is drawn. Changing the model from code stays silent;
 * the Notify methods are separate calls.
 */
#include "ui/controls/ControlPane.h"

#include <algorithm>

#include "app/Event.h"
#include "app/EventMan.h"
#include "app/Message.h"
#include "app/PaneManLink.h"
#include "graphics/ImageLib.h"
#include "graphics/YPFImages.h"
#include "ui/core/Cursor.h"
#include "ui/core/PaneMan.h"

DEFINE_CLASS_RECORD(ControlPane, Pane)

void CopyControlText(char16_t* out, int capacity, const char16_t* text) {
    int n = 0;
    if (text) {
        // One unit is held back for the terminator, which is written even when nothing is copied,
        // so capacity must be at least 1.
        while (n < capacity - 1 && text[n] != 0) {
            out[n] = text[n];
            ++n;
        }
    }
    out[n] = 0;
}

bool GetLocalMousePosition(const Pane* pane, Point* out) {
    EventMan* events = EventMan::Instance();
    PaneMan* panes = PaneMan::Instance();
    if (!events || !panes) return false;
    Point at;
    panes->GetAbsolutePosition(&at, pane);
    // The position (-1000, -1000) is read as "not placed"; *out is left untouched on this and the
    // earlier failure.
    if (at == (Point{-1000, -1000})) return false;
    const Point mouse = events->GetMousePosition();
    *out = Point{mouse.y - at.y, mouse.x - at.x};
    return true;
}

bool ThumbDragValue(int32_t p, int32_t lo, int32_t hi, int32_t range, int32_t* out) {
    if (hi <= lo) return false;
    // The check above gives clamp a valid interval and keeps the divisor positive. With lo 20, hi
    // 120 and range 10, p = 60 gives 10 * 40 / 100 = 4, and p = 5 is first raised to 20 and gives
    // 0. The product is taken in 64 bits so a large range cannot overflow it.
    p = std::clamp(p, lo, hi);
    *out = static_cast<int32_t>(static_cast<int64_t>(range) * (p - lo) / (hi - lo));
    return true;
}

ControlPane::ControlPane(const Rect* rect) {
    if (rect) SetPosition(rect);
}

ControlPane::~ControlPane() = default;

void ControlPane::OnNotify(SubjectObserver*, Message*) {}

void ControlPane::SetWantsReturn(uint32_t flag) { wantsReturn_ = flag; }

void ControlPane::SetMinimum(int32_t minimum) {
    if (minimum < 0) minimum = 0;
    if (minimum == minimum_) return;
    // The value moves before the bound is stored, so a SetValue override that calls GetMinimum
    // still reads the old one. With value 3, a new minimum of 5 calls SetValue(5).
    if (value_ < minimum) SetValue(minimum);
    minimum_ = minimum;
}

void ControlPane::SetMaximum(int32_t maximum) {
    if (maximum < 0) maximum = 0;
    if (maximum == maximum_) return;
    // Same order as in SetMinimum: an override of SetValue runs while maximum_ is still the old
    // bound.
    if (maximum < value_) SetValue(maximum);
    maximum_ = maximum;
}

void ControlPane::SetValue(int32_t value) { value_ = value; }

// -1 stands for no pressed part. Setting the same part again asks for no new frame, so a captured
// mouse moving within one part requests none.
void ControlPane::SetPressed(int32_t part) {
    // A pressed part is drawn pressed.
    if (part != pressed_) PaneManLink::RequestFrame(FrameAsker::Pointer);
    pressed_ = part;
}

uint32_t ControlPane::Enable() {
    const uint32_t previous = enabled_;
    enabled_ = 1;
    return previous;
}

// Only the flag changes: pressed_ and a running mouse capture stay as they are.
void ControlPane::Disable() { enabled_ = 0; }

uint32_t ControlPane::SetEnabled(uint32_t flag) {
    const uint32_t previous = enabled_;
    enabled_ = flag != 0 ? 1 : 0;
    return previous;
}

void ControlPane::OnSetFocus() {}

void ControlPane::OnKillFocus() {}

int32_t ControlPane::GetLastPart() const { return 0; }

int32_t ControlPane::LookOf(int32_t part) const {
    // The order of the tests sets the priority: disabled beats pressed, and pressed beats hover. A
    // part that is both pressed and hovered gives 2.
    if (!enabled_) return 3;
    if (pressed_ == part) return 2;
    if (GetHoverPart() == part) return 1;
    return 0;
}

void ControlPane::SetNormalCursor() {
    if (Cursor* cursor = Cursor::Instance()) cursor->SetState(0);
}

Rect ControlPane::FrameBox(const YPFObject& image, int32_t frame) {
    Rect box;
    if (ImageLib* images = ImageLib::Instance()) images->GetFrameRect(image, frame, box);
    return box;
}

Image* ControlPane::FrameImage(const YPFObject& image, int32_t frame) {
    ImageLib* images = ImageLib::Instance();
    return images ? images->GetFrameImage(image, frame) : nullptr;
}

int32_t ControlPane::StateCount(const YPFObject& image) {
    ImageLib* images = ImageLib::Instance();
    // The library finds the image file by slot and entry, and the file is then asked about the
    // object within it; a failure at either step ends as 0.
    YPFImages* file = images ? images->GetImages(image.slot, image.entry) : nullptr;
    return file ? file->GetStateCount(image.object) : 0;
}

int32_t ControlPane::FrameCount(const YPFObject& image) {
    ImageLib* images = ImageLib::Instance();
    YPFImages* file = images ? images->GetImages(image.slot, image.entry) : nullptr;
    // Callers that divide by the count must test for 0 first, as ImageControlPane::NextFrame does.
    return file ? file->GetFrameCount(image.object) : 0;
}

void ControlPane::DrawSpriteFrame(const YPFObject& image, int32_t frame, int32_t top, int32_t left) {
    if (ImageLib* images = ImageLib::Instance()) images->DrawFrame(image, frame, top, left);
}

void ControlPane::HoverPart(int32_t part, const char16_t* toolTip) {
    SetNormalCursor();
    SetHover(part);
    if (toolTip && toolTip[0] != 0) {
        ShowToolTip(0, toolTip, kToolTipColor);
    } else {
        HideToolTip();
    }
}

bool ControlPane::OnMouseEvent(Event* event) {
    if (event->kind != EventKind::MouseMove) return false;
    // Only part 0 counts here, and a captured mouse is left alone so that hovering does not
    // disturb a press.
    if (HitTest(event->y, event->x) != 0 || IsCaptured()) return false;
    HoverPart(0, toolTip_);
    return true;
}

void ControlPane::SetToolTip(const char16_t* text) { CopyControlText(toolTip_, kToolTipCapacity, text); }

void ControlPane::GetToolTip(char16_t* out) const { CopyControlText(out, kToolTipCapacity, toolTip_); }

// Unlike HoverPart, this leaves the cursor and the hover slot alone.
void ControlPane::UpdateToolTip() {
    if (toolTip_[0] != 0) {
        ShowToolTip(0, toolTip_, kToolTipColor);
    } else {
        HideToolTip();
    }
}

void ControlPane::PressWithNotice(int32_t part) {
    // Observers hear of the press with the part already marked pressed, but before this call takes
    // the capture.
    SetPressed(part);
    NotifyLeftDown();
    SetFocus(part);
}

void ControlPane::NotifyLeftDown() {
    Message message(kLeftDown);
    message.AddPointer(u"Control", this);
    Notify(&message);
}

void ControlPane::NotifyClick(int32_t part) {
    Message message(kClicked);
    message.AddPointer(u"Control", this);
    message.AddInt32(u"Part", part);
    Notify(&message);
}

void ControlPane::NotifyValueChange(int32_t oldValue, int32_t newValue, int32_t isFinal) {
    Message message(kValueChanged);
    message.AddPointer(u"Control", this);
    message.AddInt32(u"OldValue", oldValue);
    message.AddInt32(u"NewValue", newValue);
    if (isFinal >= 0) message.AddInt32(u"IsFinal", isFinal);
    Notify(&message);
}

void ControlPane::BeforeClick(int32_t) {}

bool TakesOtherButton(uint8_t kind, bool captured, bool overPart) {
    switch (kind) {
    case EventKind::RightButtonDown:
        return captured;
    case EventKind::RightButtonDoubleClick:
    case EventKind::RightButtonUp:
    case EventKind::Wheel:
        return overPart;
    default:
        return false;
    }
}

bool ControlPane::PressAndRelease(Event* event, bool cursorOnEveryMove) {
    const int32_t hit = HitTest(event->y, event->x);
    // The focus part remembers where the press began. Pressing part 2 makes it 2; moving off sets
    // pressed_ to -1, moving back sets it to 2 again, and a release there clicks part 2.
    const int32_t captured = GetFocusPart();
    switch (event->kind) {
    case EventKind::MouseMove:
        if (cursorOnEveryMove) SetNormalCursor();
        if (captured != -1) {
            // Off the part the control looks released; back on it, pressed again.
            SetPressed(hit);
            return true;
        }
        if (hit == -1) return false;
        HoverPart(hit, toolTip_);
        return true;
    case EventKind::LeftButtonDown:
    case EventKind::LeftButtonDoubleClick:
        // A control that reports its last part through LastPartWhileEnabled is not hit while
        // disabled, so its presses end here.
        if (hit == -1) return false;
        PressWithNotice(hit);
        return true;
    case EventKind::LeftButtonUp:
        if (captured == -1) return false;
        // Every release ends the capture, also one away from the part, or the control would go on
        // holding the mouse. It happens before the click is told, so observers find the control
        // free.
        SetFocus(-1);
        if (hit == captured) {
            // The hook runs before the notice, so observers of the click already see what it
            // changed, such as a flipped check box.
            BeforeClick(hit);
            SetPressed(-1);
            NotifyClick(hit);
        }
        return true;
    default:
        return TakesOtherButton(event->kind, captured != -1, hit != -1);
    }
}
