/*
 * Shows the player's tile in a small panel built in code and lets the mouse drag it about.
 * Position and move packets are both turned into text by PositionText, and neither is claimed. A
 * drag lives in two pieces of state: focus on part 0 says that one is under way, and pressed_
 * holds the point where it began; MoveBy then shifts the panel and keeps it within the screen.
 */
#include "dialogs/screen/UserPosDialog.h"

#include <cstdio>
#include <string>

#include "app/Event.h"
#include "net/packets/SMovePacket.h"
#include "net/packets/SUserPositionPacket.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/text/TextEditControlPane.h"

DEFINE_CLASS_RECORD(UserPosDialog, ModelessDialogPane)

namespace {

constexpr Color kPositionTextColour{255, 255, 255, 255};
constexpr Color kPositionKeyColour{255, 0, 255, 255};
constexpr Rect kPositionTextRect{7, 29, 25, 102};

std::u16string PositionText(uint16_t x, uint16_t y) {
    char text[32];
    // Each number is padded to three places, so 7 and 12 give "  7, 12". The largest values, 65535
    // each, take 11 characters and fit the buffer.
    std::snprintf(text, sizeof text, "%3d,%3d", static_cast<int>(x), static_cast<int>(y));
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

}  // namespace

UserPosDialog::UserPosDialog() {
    Rect place = kPlace;
    // The same size as kPlace but starting at 0,0, since controls are placed within the panel: 25
    // high and 102 wide.
    const Rect whole{0, 0, place.Height(), place.Width()};
    const YPFObject image(0, kImageEntry, 0);
    // The picture lets the mouse through: the panel itself is what is dragged.
    AddControl(new ImageControlPane(&image, &whole, 0));
    // Must be added second, because Text() finds it as control 1.
    AddControl(new StaticTextControlPane(u"", 1, kPositionTextColour, kPositionKeyColour, &kPositionTextRect, 0, 0, 0, 1));
    Register(&place, nullptr, nullptr, kLayer);
}

void UserPosDialog::Retire() {
    Unpublish();
    CloseOrDelete();
}

StaticTextControlPane* UserPosDialog::Text() const { return dynamic_cast<StaticTextControlPane*>(GetControl(1)); }

int32_t UserPosDialog::ToggleShown() {
    shown_ = shown_ ? 0 : 1;
    Show(shown_ != 0);
    return 1;
}

bool UserPosDialog::OnPacketEvent(Event* event) {
    const SPacket* packet = event->packet.get();
    uint16_t x = 0, y = 0;
    if (const auto* put = dynamic_cast<const SUserPositionPacket*>(packet)) {
        x = put->x;
        y = put->y;
    } else if (const auto* move = dynamic_cast<const SMovePacket*>(packet)) {
        x = move->x;
        y = move->y;
    } else {
        return false;
    }
    if (StaticTextControlPane* text = Text()) text->SetText(PositionText(x, y).c_str());
    // The map screen moves the player by the same message.
    return false;
}

void UserPosDialog::MoveBy(int32_t dx, int32_t dy) {
    Rect r;
    GetParentRect(&r);
    Rect::Offset(r, dx, dy);
    // Kept on the screen, so that it can always be taken again.
    if (r.left < 0) Rect::Offset(r, -r.left, 0);
    if (r.top < 0) Rect::Offset(r, 0, -r.top);
    // The furthest right edge allowed is 799: at 810 the panel is shifted by 799 - 810 = -11. It
    // is far smaller than the screen, so mending one edge cannot push the opposite one out.
    if (r.right >= kScreenWidth) Rect::Offset(r, kScreenWidth - 1 - r.right, 0);
    if (r.bottom >= kScreenHeight) Rect::Offset(r, 0, kScreenHeight - 1 - r.bottom);
    SetPosition(&r);
}

bool UserPosDialog::OnMouseEvent(Event* event) {
    // Mouse events come in the panel's own coordinates.
    Rect r;
    GetRect(&r);
    const bool over = Rect::Contains(event->y, event->x, r);
    const bool holding = GetFocusPart() == 0;
    switch (event->kind) {
    case EventKind::LeftButtonDown:
        if (!over) return false;
        SetFocus(0);
        // Stays fixed for the whole drag. Pressed at x = 20, a move to x = 25 shifts the panel by
        // 5, after which the mouse is at 20 in its coordinates again.
        pressed_ = Point{event->y, event->x};
        return true;
    case EventKind::LeftButtonUp:
        // Only the focus is asked, not the place, so letting go outside the panel still ends the
        // drag.
        if (!holding) return false;
        SetFocus(-1);
        return true;
    case EventKind::MouseMove:
        if (holding) {
            // The panel follows, so the press point stays under the mouse.
            MoveBy(event->x - pressed_.x, event->y - pressed_.y);
            return true;
        }
        if (!over) return false;
        SetHover(0);
        return true;
    default: return ModelessDialogPane::OnMouseEvent(event);
    }
}
