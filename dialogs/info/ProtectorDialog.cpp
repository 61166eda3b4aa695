/*
 * Mirrors the state of one companion from server messages and sends the player's orders for it.
 * OnPacketEvent sorts incoming messages into option bits, information and hits; these set the
 * controls, the id and the gauge, while OnCommand turns clicks into orders through SendOrder,
 * which stamps each with the stored id. The layout has no field of its own: whether the full
 * background is shown decides it, so the backgrounds must be switched before anything that asks
 * for the extent. Two timers hold the close and request controls disabled for a while after use.
 * Controls are found by index and may be absent, so the helpers tolerate null.
 */
#include "dialogs/info/ProtectorDialog.h"

#include <algorithm>
#include <string>

#include "app/Event.h"
#include "app/UITrace.h"
#include "dialogs/PickedAction.h"
#include "graphics/HumanLook.h"
#include "graphics/Screen.h"
#include "net/packets/CProtectorPacket.h"
#include "net/packets/SDamageEffectPacket.h"
#include "net/packets/SProtectorPacket.h"
#include "ui/controls/ButtonControlPane.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/core/Cursor.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/SkinMan.h"
#include "ui/text/TextEditControlPane.h"
#include "world/MapPane.h"
#include "world/UserObject.h"

DEFINE_CLASS_RECORD(ProtectorDialog, ModelessDialogPane)

namespace {

// Option bit n drives control 8 + n, so bits 0 to 5 cover controls 8 to 13. Bit 6 has no control
// in that run; it decides the first command of the panel instead.
constexpr int32_t kFirstOptionControl = ProtectorDialog::kSendAtTarget;
constexpr int32_t kOptionControls = 6;
constexpr uint16_t kFirstCommandBit = 1u << 6;
// Controls 12 and 13 have no command of their own; only the options enable them.
constexpr int32_t kInertFrom = 12, kInertTo = 13;
constexpr int16_t kTextLength = 4;
constexpr uint32_t kTextJustification = 2;
constexpr int16_t kNumberLength = 2;
constexpr Color kNumberColour{255, 255, 0, 255};
constexpr int32_t kPickingCursor = 6;
constexpr int32_t kNormalCursor = 0;

// Lies over the life gauge: while the map waits for the object of a skill or spell, the gauge
// stands for the protector. Draws nothing.
class DummyControlPane : public ControlPane {
public:
    explicit DummyControlPane(const Rect* rect) : ControlPane(rect) {}

    // Answers false whenever no pick is pending, so the cover leaves ordinary clicks and moves on
    // the gauge unhandled. While picking, a move switches the cursor only if it is not in the
    // picking state yet, and a left press spends the pick.
    bool OnMouseEvent(Event* event) override {
        const bool picking = pickedaction::IsPicking();
        switch (event->kind) {
        case EventKind::MouseMove: {
            const Cursor* cursor = Cursor::Instance();
            if (!picking || !cursor || cursor->GetState() == kPickingCursor) return false;
            Cursor::SetCurrentState(kPickingCursor);
            return true;
        }
        case EventKind::LeftButtonDown: {
            if (!picking) return false;
            const ProtectorDialog* dialog = ProtectorDialog::Current();
            // The id is read at the click, not when the pick began. Before the first information,
            // or without a dialog, it is 0.
            pickedaction::UseOn(dialog ? dialog->GetProtectorID() : 0);
            return true;
        }
        default: return false;
        }
    }
    void Draw(int32_t, int32_t) override {}
};

}  // namespace

ProtectorDialog::ProtectorDialog() {
    const SkinMan::CustomControlMaker buttons = &ProtectorDialog::MakeButtonControl;
    if (SkinMan* skins = SkinMan::Instance()) skins->BuildDialog(kKind, this, &buttons, nullptr);
    // The backgrounds must let the mouse through, because the dialog's own OnMouseEvent does the
    // dragging by testing their pixels.
    for (int32_t index : {kFullBackground, kCompactBackground})
        if (auto* background = dynamic_cast<ImageControlPane*>(GetControl(index))) background->SetConsumesMouse(0);
    for (int32_t index = kInertFrom; index <= kInertTo; ++index) EnableControl(index, false);
    if (auto* text = dynamic_cast<StaticTextControlPane*>(GetControl(kText))) {
        text->SetMaxLength(kTextLength);
        text->SetJustification(kTextJustification);
    }
    if (auto* number = dynamic_cast<TextEditControlPane*>(GetControl(kNumber))) {
        number->SetTextColor(&kNumberColour);
        number->SetMaxLength(kNumberLength);
    }
    // The range is set before any value arrives; SetGauge then stays inside it, as its callers cap
    // the percentage at 100.
    if (ControlPane* gauge = GetControl(kGauge)) {
        gauge->SetMaximum(kFullGauge);
        gauge->SetMinimum(0);
    }
    if (ControlPane* behaviour = GetControl(kBehaviour)) behaviour->SetValue(0);
    // At its index even when the skin lacks some controls, so that it lies over the gauge.
    while (GetControlCount() < kGaugeCover) {
        // AddControl appends, so empty placeholders raise the count to 19 and the cover lands at
        // index 19. With a skin that stops after 16 controls, three placeholders are added.
        const Rect none{};
        AddControl(new SkinPlaceholderControlPane(&none));
    }
    if (const ControlPane* gauge = GetControl(kGauge)) {
        Rect over;
        gauge->GetParentRect(&over);
        AddControl(new DummyControlPane(&over));
    }
    // Comes after all controls exist, since the layout is applied to them by index and a missing
    // one would just be skipped.
    ShowFullLayout();
    protectorId_ = 0;
    firstCommand_ = 0;
}

ProtectorDialog* ProtectorDialog::Current() {
    const SkinMan* skins = SkinMan::Instance();
    return skins ? dynamic_cast<ProtectorDialog*>(skins->GetDialog(kKind)) : nullptr;
}

void ProtectorDialog::MakeButtonControl(SkinCustomControl* made) {
    // The skin's picture of the record is the button's look; a record without one draws
    // nothing, its face lying in the background's artwork.
    made->control = new ButtonControlPane(made->image, &made->rect);
}

// The ids are told apart here because both guards run on the same pane. Enabling twice does no
// harm.
void ProtectorDialog::OnTimer(uint32_t id, uint32_t, uint32_t) {
    if (id == kCloseTimer) EnableControl(kClose, true);
    if (id == kRequestTimer) EnableControl(kRequest, true);
}

void ProtectorDialog::Show(bool show) {
    ModelessDialogPane::Show(show);
    if (!show) return;
    // A click on close right after the dialog appears has no effect: the control is disabled on
    // each showing and comes back with the timer. Hiding returns earlier and leaves a running
    // timer alone.
    EnableControl(kClose, false);
    if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kCloseTimer, kCloseGuardMs, 0, 0);
}

bool ProtectorDialog::OnPacketEvent(Event* event) {
    // An event that carries no packet passes both casts as null and is ignored.
    if (const auto* protector = dynamic_cast<const SProtectorPacket*>(event->packet.get()))
        HandleProtectorPacket(*protector);
    else if (const auto* hit = dynamic_cast<const SDamageEffectPacket*>(event->packet.get()))
        TakeHit(*hit);
    // The map screen shows and hides the dialog on the same messages and draws the hits.
    return false;
}

// Handles the three server sub-types; an unknown one changes nothing. The numbers overlap with
// those of the outgoing orders (0 is options here, a behaviour there), so the two sets must not be
// mixed.
void ProtectorDialog::HandleProtectorPacket(const SProtectorPacket& packet) {
    PaneMan* panes = PaneMan::Instance();
    switch (packet.subType) {
    case kOptions:
        // The request guard ends before the bits are applied: bit 2 now decides about control 10,
        // and a tick still pending would enable it even if the options had just denied it. Options
        // 0x45 (bits 0, 2 and 6) enable controls 8 and 10, disable 9 and 11 to 13, and allow the
        // first command.
        if (panes) panes->KillTimer(this, static_cast<int32_t>(kRequestTimer), false, 0, false, 0);
        if (ControlPane* behaviour = GetControl(kBehaviour)) behaviour->SetValue(packet.behaviour);
        for (int32_t bit = 0; bit < kOptionControls; ++bit)
            EnableControl(kFirstOptionControl + bit, (packet.options >> bit & 1u) != 0);
        // ShowCommandPanel reads this flag when it next sets the panel's controls; nothing is
        // shown or hidden here.
        firstCommand_ = (packet.options & kFirstCommandBit) != 0 ? 1 : 0;
        EnableControl(kFullBackground, firstCommand_ != 0);
        break;
    case kInformation: {
        // From here on hits are matched against this id and orders carry it.
        protectorId_ = packet.protectorId;
        if (auto* text = dynamic_cast<TextEditControlPane*>(GetControl(kText))) text->SetText(packet.name.c_str());
        if (auto* number = dynamic_cast<TextEditControlPane*>(GetControl(kNumber))) {
            // Decimal digits are plain ASCII, so widening them one by one gives the right UTF-16
            // text.
            const std::string digits = std::to_string(packet.number);
            number->SetText(std::u16string(digits.begin(), digits.end()).c_str());
        }
        // In 64 bits: a life above 42,949,672 would wrap in 32, and a life above its maximum
        // still fills the gauge only.
        const uint64_t percent =
            packet.maxLife == 0 ? 0 : static_cast<uint64_t>(packet.life) * kFullGauge / packet.maxLife;
        // The division rounds down: life 999 of 1000 gives 99, and a maximum of 0 gives 0 instead
        // of dividing by it. The cap is applied in 64 bits, before the value is narrowed.
        SetGauge(static_cast<uint32_t>(std::min<uint64_t>(percent, kFullGauge)));
        break;
    }
    case kHidden:
        // A close control still under guard stays disabled while hidden; the next Show(true)
        // starts the guard afresh.
        if (panes) panes->KillTimer(this, static_cast<int32_t>(kCloseTimer), false, 0, false, 0);
        break;
    default: break;
    }
}

void ProtectorDialog::TakeHit(const SDamageEffectPacket& hit) {
    // The test for 0 keeps a hit whose second object has id 0 from matching before any protector
    // is known. The life field is read only when the detail flag is set.
    if (protectorId_ == 0 || hit.second.id != protectorId_ || (hit.flags & SDamageEffectPacket::kDetail) == 0) return;
    // Here life is already a percentage and needs no maximum, unlike the one in the information
    // message.
    SetGauge(std::min<uint32_t>(hit.life, kFullGauge));
}

void ProtectorDialog::SetGauge(uint32_t percent) {
    if (ControlPane* gauge = GetControl(kGauge)) gauge->SetValue(static_cast<int32_t>(percent));
    if (UITrace::IsOn()) UITrace::Record("protector gauge " + std::to_string(percent));
}

void ProtectorDialog::OnCommand(int32_t index, int32_t part) {
    switch (index) {
    case kClose:
        // The panel is closed first, so that the next showing starts with the opener visible and
        // the extent back at the background's. The dialog then hides without waiting for an answer
        // to the order.
        ShowCommandPanel(false);
        if (SkinMan* skins = SkinMan::Instance()) skins->ShowDialog(kKind, false);
        SendOrder(kSendClose);
        return;
    case kToCompact: ShowCompactLayout(); return;
    case kToFull: ShowFullLayout(); return;
    case kSendAtTarget:
        if (MapPane* map = MapPane::Instance()) map->BeginProtectorTargeting();
        return;
    case kBehaviour:
        // Parts count from 1 and the message from 0: parts 1, 2 and 3 send 0, 1 and 2. Any other
        // part is ignored.
        if (part >= 1 && part <= 3) SendOrder(kSendBehaviour, static_cast<uint8_t>(part - 1));
        return;
    case kRequest: {
        const UserObject* user = UserObject::Instance();
        HumanLook look;
        if (user) user->GetLook(look);
        // Nothing goes out while the player keeps his shop open; the guard runs all the same.
        if (user && (look.flags & HumanLook::kShopOpen) == 0) SendOrder(kSendRequest);
        // Disabled until the timer fires or new options arrive, whichever comes first.
        EnableControl(kRequest, false);
        if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kRequestTimer, kRequestGuardMs, 0, 0);
        return;
    }
    case kOpenPanel: ShowCommandPanel(true); return;
    case kPanelArea: ShowCommandPanel(false); return;
    default: break;
    }
    if (index >= kFirstCommand && index <= kLastCommand) {
        // Controls 15 to 18 send 1 to 4: 17 - (15 - 1) = 3. One command closes the panel.
        SendOrder(kSendCommand, static_cast<uint8_t>(index - (kFirstCommand - 1)));
        ShowCommandPanel(false);
    }
}

// Only the field that belongs to the sub-type is filled; for a request or a close, value is
// ignored. The packet is handed to MapPane::Send and not touched afterwards.
void ProtectorDialog::SendOrder(uint8_t subType, uint8_t value) const {
    auto* packet = new CProtectorPacket();
    packet->subType = subType;
    packet->protectorId = protectorId_;
    if (subType == kSendBehaviour) packet->behaviour = value;
    if (subType == kSendCommand) packet->command = value;
    MapPane::Send(packet);
}

void ProtectorDialog::ShowFullLayout() { ShowLayout(true); }

void ProtectorDialog::ShowCompactLayout() { ShowLayout(false); }

void ProtectorDialog::ShowLayout(bool full) {
    ShowControl(kFullBackground, full);
    ShowControl(kCompactBackground, !full);
    ShowControl(kToCompact, full);
    ShowControl(kToFull, !full);
    // Close, gauge, text and number are not listed because both layouts keep them.
    for (int32_t index = kSendAtTarget; index <= kInertTo; ++index) ShowControl(index, full);
    // Closing the panel shows its opener again and takes the background's extent.
    ShowCommandPanel(false);
}

// Opener and panel area replace each other. The dialog's rectangle must grow with the panel and
// shrink again, and closing asks IsFullLayout which background to shrink to.
void ProtectorDialog::ShowCommandPanel(bool open) {
    ShowControl(kOpenPanel, !open);
    ShowControl(kPanelArea, open);
    for (int32_t index = kFirstCommand; index <= kLastCommand; ++index)
        ShowControl(index, open && CommandAvailable(index) == 1);
    if (!open) {
        TakeExtentOf(IsFullLayout() ? kFullBackground : kCompactBackground);
        return;
    }
    const ControlPane* area = GetControl(kPanelArea);
    if (!area) return;
    Rect panel;
    area->GetParentRect(&panel);
    Rect extent = GetRect();
    // The copy is needed because extent is both input and result. As (top, left, bottom, right), a
    // dialog of (0, 0, 60, 200) and a panel of (50, 20, 120, 180) give (0, 0, 120, 200).
    Rect::Union(Rect(extent), panel, extent);
    SetRect(&extent);
}

uint32_t ProtectorDialog::CommandAvailable(int32_t index) const { return index == kFirstCommand ? firstCommand_ : 1; }

bool ProtectorDialog::IsFullLayout() const {
    const ControlPane* full = GetControl(kFullBackground);
    // A skin without the full background counts as compact.
    return full && full->IsShown();
}

void ProtectorDialog::TakeExtentOf(int32_t index) {
    const ControlPane* control = GetControl(index);
    if (!control) return;
    Rect extent;
    control->GetParentRect(&extent);
    SetRect(&extent);
}

void ProtectorDialog::ShowControl(int32_t index, bool show) const {
    if (ControlPane* control = GetControl(index)) control->Show(show);
}

void ProtectorDialog::EnableControl(int32_t index, bool enable) const {
    if (ControlPane* control = GetControl(index)) control->SetEnabled(enable ? 1 : 0);
}

int32_t ProtectorDialog::BackgroundPartAt(int32_t y, int32_t x) const {
    const auto* background = dynamic_cast<const ImageControlPane*>(GetControl(IsFullLayout() ? kFullBackground : kCompactBackground));
    if (!background) return -1;
    const Point at = background->GetOrigin();
    // Both tests work in the background's own coordinates, but the transparency test takes x first
    // and the hit test y first. With the origin at y 10, x 20, the point y 15, x 50 becomes ly 5,
    // lx 30.
    const int32_t ly = y - at.y, lx = x - at.x;
    if (background->IsTransparentAt(lx, ly)) return -1;
    return background->HitTest(ly, lx);
}

// Focus part 0 marks a drag: a press on an opaque pixel sets it and the release sets it to -1.
// Moves without it are claimed only over the opaque background.
bool ProtectorDialog::OnMouseEvent(Event* event) {
    const int32_t part = BackgroundPartAt(event->y, event->x);
    switch (event->kind) {
    case EventKind::MouseMove: {
        if (GetFocusPart() != 0) return part == 0;
        Rect r;
        GetParentRect(&r);
        // Event positions are relative to the dialog, which follows the mouse, so the distance
        // from the anchor is just the step still to make and the anchor is not updated.
        Rect::Offset(r, event->x - anchor_.x, event->y - anchor_.y);
        // Kept on the screen: the low 16 bits of its size, as the screen gives them.
        const auto width = static_cast<int32_t>(static_cast<uint16_t>(Screen::CurrentWidth()));
        const auto height = static_cast<int32_t>(static_cast<uint16_t>(Screen::CurrentHeight()));
        if (r.left < 0) Rect::Offset(r, -r.left, 0);
        // The right edge may reach width - 1 at most: with width 1024, a right edge of 1030 moves
        // back by 7 to 1023. As this follows the left test, a dialog wider than the screen keeps
        // its right edge visible.
        if (r.right >= width) Rect::Offset(r, width - 1 - r.right, 0);
        if (r.top < 0) Rect::Offset(r, 0, -r.top);
        if (r.bottom >= height) Rect::Offset(r, 0, height - 1 - r.bottom);
        SetPosition(&r);
        return true;
    }
    case EventKind::LeftButtonDown:
        if (part != 0) return false;
        SetFocus(0);
        anchor_ = Point{event->y, event->x};
        return true;
    case EventKind::LeftButtonDoubleClick: return true;
    case EventKind::LeftButtonUp: SetFocus(-1); return true;
    default: return false;
    }
}
