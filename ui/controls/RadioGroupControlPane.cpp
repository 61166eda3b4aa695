/*
 * Keeps a list of selectable items and turns mouse events over them into one selected index.
 * Adding or removing an item passes on the new last index as the maximum, so the range follows the
 * list. A press takes hold of a part, and a release over that same part sets the value and reports
 * the click. Drawing derives each image item's frame from the state at that moment.
 */
#include "ui/controls/RadioGroupControlPane.h"

#include <algorithm>

#include "app/Event.h"
#include "graphics/Canvas.h"

DEFINE_CLASS_RECORD(RadioGroupControlPane, ControlPane)

namespace {

// Frame by state bits: hover 1, pressed 2, enabled 4, selected 8. A pressed item that is not
// under the mouse looks normal.
constexpr int32_t kItemFrames[16] = {3, 3, 3, 3, 0, 1, 0, 2, 7, 7, 7, 7, 4, 5, 4, 6};

}  // namespace

RadioGroupControlPane::RadioGroupControlPane(const Rect* rect) : ControlPane(rect) {}

// The rect takes the largest bottom and right edge among the frames, so the area is the same
// whichever frame shows. Edges (20, 30) and (22, 28) give 22 by 30; at y 5, x 10 that is rows 5 to
// 27, columns 10 to 40.
void RadioGroupControlPane::AddItem(const YPFObject* image, int32_t y, int32_t x) {
    Item item;
    for (int32_t frame = 0; frame < 8; ++frame) {
        const Rect box = FrameBox(*image, frame);
        item.rect.bottom = std::max(item.rect.bottom, box.bottom);
        item.rect.right = std::max(item.rect.right, box.right);
    }
    Rect::Offset(item.rect, x, y);
    item.imageItem = 1;
    item.image = *image;
    items_.push_back(item);
    ItemsChanged();
}

void RadioGroupControlPane::AddTextItem(const char16_t* text, const Rect* rect) {
    Item item;
    item.rect = *rect;
    CopyControlText(item.text, kItemTextCapacity, text);
    items_.push_back(item);
    ItemsChanged();
}

void RadioGroupControlPane::RemoveItem(int32_t index) {
    if (!IsItem(index)) return;
    items_.erase(items_.begin() + index);
    ItemsChanged();
}

void RadioGroupControlPane::SetItemToolTip(int32_t index, const char16_t* text) {
    if (IsItem(index)) CopyControlText(items_[static_cast<size_t>(index)].toolTip, kToolTipCapacity, text);
}

// The pointer leads into the vector's storage, so adding or removing an item can invalidate it.
const RadioGroupControlPane::Item* RadioGroupControlPane::GetItem(int32_t index) const {
    return IsItem(index) ? &items_[static_cast<size_t>(index)] : nullptr;
}

void RadioGroupControlPane::GetItemRect(int32_t index, Rect* out) const {
    *out = IsItem(index) ? items_[static_cast<size_t>(index)].rect : Rect{};
}

void RadioGroupControlPane::SetAllowNone(uint32_t on) {
    if (on == allowNone_) return;
    allowNone_ = on;
    if (on) {
        // Stored directly: SetMinimum would take -1 as 0.
        minimum_ = -1;
    } else if (value_ == -1) {
        minimum_ = 0;
        value_ = 0;
    }
}

int32_t RadioGroupControlPane::GetLastPart() const { return LastPartWhileEnabled(GetItemCount()); }

// Part 1 is item 0; a part without an item, such as 0, yields an empty rect.
void RadioGroupControlPane::GetPartRect(int32_t part, Rect* out) const { GetItemRect(part - 1, out); }

bool RadioGroupControlPane::OnMouseEvent(Event* event) {
    const int32_t hit = HitTest(event->y, event->x);
    const bool overItem = hit >= 1;
    const int32_t captured = GetFocusPart();
    switch (event->kind) {
    case EventKind::MouseMove:
        if (captured != -1) {
            // Leaving the held item drops its pressed look and coming back restores it; the
            // capture lasts until the release.
            SetPressed(hit == captured ? hit : -1);
            return true;
        }
        if (!overItem) return false;
        // Without an empty selection the selected item never shows the hover look.
        HoverPart(!allowNone_ && value_ == hit - 1 ? -1 : hit, items_[static_cast<size_t>(hit - 1)].toolTip);
        return true;
    case EventKind::LeftButtonDown:
    case EventKind::LeftButtonDoubleClick:
        if (!overItem) return false;
        PressWithNotice(hit);
        return true;
    case EventKind::LeftButtonUp:
        if (captured == -1) return false;
        // A release elsewhere cancels the click. With value 2, a release on held part 3 asks for
        // -1 if an empty selection is allowed, otherwise for 2 again.
        if (hit == captured) {
            // Sent for every completed click, also when the selection stays.
            SetValue(allowNone_ && value_ == hit - 1 ? -1 : hit - 1);
            NotifyClick(hit);
        }
        SetFocus(-1);
        return true;
    default:
        return TakesOtherButton(event->kind, captured != -1, overItem);
    }
}

// An enabled, selected item under the mouse has bits 1 + 4 + 8 = 13 and shows frame 5; a disabled
// selected one shows 7 regardless of the mouse.
int32_t RadioGroupControlPane::ItemFrame(int32_t index) const {
    const int32_t part = index + 1;
    int32_t bits = 0;
    if (GetHoverPart() == part) bits |= 1;
    if (pressed_ != -1 && pressed_ == part) bits |= 2;
    if (enabled_) bits |= 4;
    if (value_ == index) bits |= 8;
    return kItemFrames[bits];
}

void RadioGroupControlPane::Draw(int32_t top, int32_t left) {
    Canvas* canvas = Canvas::GetCurrent();
    if (!canvas) return;
    canvas->SetDrawMode(DrawMode::Normal);
    for (int32_t i = 0; i < GetItemCount(); ++i) {
        const Item& item = items_[static_cast<size_t>(i)];
        if (item.imageItem) DrawSpriteFrame(item.image, ItemFrame(i), top + item.rect.top, left + item.rect.left);
    }
}
