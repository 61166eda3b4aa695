/*
 * Shows one equipment slot and turns mouse input on it into requests: a press answers item
 * targeting or refreshes the object info window, a double click takes the piece off, and a right
 * press shows its description. Pulling the piece starts an EquipDraggedPane, which asks for the
 * take-off when dropped on the ground. In the other direction, a DraggedItemCell dropped here is
 * told to wear its item. The slot, icon and tint set by SetEquip are the shared state; icon 0
 * means empty and blocks the drag, the take-off and the part update.
 */
#include "dialogs/items/EquipControlPane.h"

#include <cstdlib>

#include "app/Event.h"
#include "app/EventMan.h"
#include "app/Message.h"
#include "dialogs/items/DraggedItemCell.h"
#include "dialogs/items/ItemEstimateDialog.h"
#include "dialogs/screen/ObjectInfoDialog.h"
#include "graphics/Image.h"
#include "graphics/ItemImageLib.h"
#include "graphics/YPFState.h"
#include "net/packets/CTakeOffPacket.h"
#include "net/packets/CUpdatePartPacket.h"
#include "net/packets/CUseActionPacket.h"
#include "net/packets/CUsePacket.h"
#include "ui/core/ColorOfType.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/SkinMan.h"
#include "world/ActionInventory.h"
#include "world/Equipment.h"
#include "world/MapPane.h"
#include "world/UserObject.h"

DEFINE_CLASS_RECORD(EquipControlPane, ImageControlPane)
DEFINE_CLASS_RECORD(EquipDraggedPane, YPFFrameDraggedPane)

namespace {

// The map's item-target mode, and what a worn piece is as a target.
constexpr int32_t kItemTargeting = 3;
constexpr uint8_t kSlotArgument = 8;
constexpr uint8_t kEquipmentTarget = 3;

YPFObject EquipLook(uint16_t icon) {
    return YPFObject(EquipControlPane::kLookSlot, EquipControlPane::kLookEntry,
                     static_cast<uint16_t>((icon + 0x8000) & 0xFFFF));
}

void SendTakeOff(uint32_t slot) {
    auto* packet = new CTakeOffPacket();
    packet->first = static_cast<uint8_t>(slot);
    MapPane::Send(packet);
}

// Without a user object nothing may be dragged or taken off.
bool MayHandleItems() {
    const UserObject* user = UserObject::Instance();
    return user && user->CanUseItems();
}

}  // namespace

EquipControlPane::EquipControlPane(const Rect* rect) : ImageControlPane(nullptr, rect, 1) {}

EquipControlPane::~EquipControlPane() {
    // Both the update timer and the hover timer refer to this object, so they are removed before
    // it goes.
    if (PaneMan* panes = PaneMan::Instance()) panes->KillTimer(this, static_cast<int32_t>(kUpdateTimer), false, 0, false, 0);
    StopResend();
    dragged_.Release(this);
}

// Replaces the whole look of the slot. OnNotify also calls it with the stored values to set the
// picture again after a drag.
void EquipControlPane::SetEquip(uint32_t slot, uint16_t icon, Color tint) {
    slot_ = slot;
    icon_ = icon;
    tint_ = tint;
    if (icon == 0) {
        SetImage(nullptr, 0);
        return;
    }
    const Rect r = GetRect();
    if (tint == kUntinted) {
        const YPFObject look = EquipLook(icon);
        SetAnimation(&look, new YPFState(look.slot, look.entry, look.object, 0));
        const Rect box = FrameBox(look, 0);
        // Centres the frame's box, whose left and top need not be 0. In a slot 34 wide, a box 20
        // wide with left 3 gets the offset 17 - 10 - 3 = 4, so it covers 7 to 27 with 7 free on
        // both sides.
        SetImageOffset(r.Width() / 2 - box.Width() / 2 - box.left, r.Height() / 2 - box.Height() / 2 - box.top);
        return;
    }
    // The tinted picture is baked into a cache that lets go of the oldest: it is fetched again
    // for each draw rather than held.
    const std::function<Image*()> lookup = ItemImageLib::EquipImageLookup(icon, tint);
    // Fetched once here for its size only; the pointer must not be stored. With no picture the
    // size counts as 0 and the offset is the middle of the slot.
    Image* still = lookup();
    SetImageLookup(lookup);
    const int32_t w = still ? still->GetWidth() : 0;
    const int32_t h = still ? still->GetHeight() : 0;
    SetImageOffset(r.Width() / 2 - w / 2, r.Height() / 2 - h / 2);
}

Point EquipControlPane::ScreenPoint(const Event* event) const {
    Point origin;
    if (PaneMan* panes = PaneMan::Instance()) panes->GetAbsolutePosition(&origin, this);
    return Point{origin.y + event->y, origin.x + event->x};
}

// Whether the pointer lies inside the visible blocking dialog, compared in screen positions. The
// edges do not count: with left 100 and right 200, x 101 to 199 is inside.
bool EquipControlPane::InBlockedArea(const Event* event) const {
    const SkinMan* skins = SkinMan::Instance();
    if (!skins || !skins->IsDialogVisible(kBlockingKind)) return false;
    const DialogPane* blocking = skins->GetDialog(kBlockingKind);
    if (!blocking) return false;
    Point origin;
    if (PaneMan* panes = PaneMan::Instance()) panes->GetAbsolutePosition(&origin, blocking);
    Rect r = blocking->GetRect();
    Rect::Offset(r, origin.x, origin.y);
    const Point at = ScreenPoint(event);
    return at.x > r.left && at.x < r.right && at.y > r.top && at.y < r.bottom;
}

void EquipControlPane::StopResend() {
    if (EventMan* events = EventMan::Instance()) events->RemoveHoverTimer(reinterpret_cast<uintptr_t>(this));
}

// A press does its jobs in turn, and targeting does not end it: after the target is sent and the
// mode cancelled, the info window is still brought up to date.
void EquipControlPane::Press(const Event* event) {
    PressWithNotice(0);
    if (EventMan* events = EventMan::Instance()) events->AddHoverTimer(reinterpret_cast<uintptr_t>(this), kResendMs);
    pressPoint_ = Point{event->y, event->x};
    const uint8_t slot = static_cast<uint8_t>(slot_);
    if (MapPane* map = MapPane::Instance(); map && map->GetTargetingMode() == kItemTargeting) {
        packetparts::UseArgument argument;
        argument.kind = kSlotArgument;
        argument.bytes[0] = kEquipmentTarget;
        argument.bytes[1] = slot;
        // Targeting starts from an action or from an item. An action slot of -1 means an item,
        // whose inventory slot is then sent instead of the page and index. Both requests carry the
        // same argument, naming this equipment slot.
        if (map->GetTargetingActionSlot() != -1) {
            int32_t page = 0, index = 0;
            ActionInventory::SplitSlot(map->GetTargetingActionSlot(), &page, &index);
            auto* packet = new CUseActionPacket();
            packet->page = static_cast<uint8_t>(page);
            packet->index = static_cast<uint8_t>(index);
            packet->argument = argument;
            MapPane::Send(packet);
        } else {
            auto* packet = new CUsePacket();
            packet->slot = static_cast<uint8_t>(map->GetTargetingItemSlot());
            packet->argument = argument;
            MapPane::Send(packet);
        }
        // Cancelled only after the request is filled, since the slots above are read from the
        // targeting state.
        map->CancelTargeting();
    }
    const SkinMan* skins = SkinMan::Instance();
    auto* info = skins ? dynamic_cast<ObjectInfoDialog*>(skins->GetDialog(kObjectInfoKind)) : nullptr;
    // The rest serves the info window alone, so no update is requested while it is hidden.
    if (!info || !info->IsShown()) return;
    const Equipment* equipment = Equipment::GetCurrent();
    const EquipmentRecord* worn = equipment ? equipment->Find(slot) : nullptr;
    if (worn) {
        const Color colour = GetColorOfType(3, worn->colorType);
        info->ShowItem(1, worn->flag, worn->icon, worn->name, &colour, &worn->value, ObjectInfoDialog::kNoSlot);
    }
    // At most one update request per timer period: sending clears the flag and OnTimer sets it
    // again. Presses in between still show the record already held.
    if (icon_ != 0 && updateAllowed_) {
        auto* packet = new CUpdatePartPacket();
        packet->part = slot;
        MapPane::Send(packet);
        updateAllowed_ = 0;
        if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kUpdateTimer, kUpdateMs, 0, 0);
    }
}

void EquipControlPane::ShowEstimate(const Event* event) const {
    const Equipment* equipment = Equipment::GetCurrent();
    const EquipmentRecord* worn = equipment ? equipment->Find(static_cast<uint8_t>(slot_)) : nullptr;
    const Point at = ScreenPoint(event);
    // An empty slot has empty texts: the window shown goes.
    listpane::Estimate estimate{u"", u"", Color{0, 0, 0, 255}, 0, kUntinted};
    if (worn) estimate = {worn->description, worn->name, GetColorOfType(4, worn->colorType), worn->icon, worn->value};
    ItemEstimateDialog::Replace(at.y, at.x, estimate);
}

bool EquipControlPane::OnMouseEvent(Event* event) {
    // Input over the blocking dialog is swallowed before anything else, releases included.
    if (InBlockedArea(event)) return true;
    const bool over = HitTest(event->y, event->x) == 0;
    const bool captured = IsCaptured();
    switch (event->kind) {
    case EventKind::MouseMove:
        SetNormalCursor();
        if (captured) {
            SetPressed(over ? 0 : -1);
            // The check for a running drag keeps further moves from starting a second one. The
            // distance has to exceed the slack on one axis; a diagonal pull is not added up.
            if (icon_ != 0 && !dragged_.Get() && MayHandleItems() &&
                (std::abs(event->y - pressPoint_.y) > kDragSlack || std::abs(event->x - pressPoint_.x) > kDragSlack)) {
                const Point mouse = ScreenPoint(event);
                const Rect place = CentredDragRect(mouse, GetRect().Height(), GetRect().Width());
                const YPFObject look = EquipLook(icon_);
                // The dragged pane gets its own copies of slot, icon and tint, so a later SetEquip
                // on this control changes neither its picture nor the slot it takes off.
                dragged_.Watch(new EquipDraggedPane(slot_, &look, 0, &place, mouse.y, mouse.x, icon_, tint_), this);
            }
            return true;
        }
        if (!over) return false;
        HoverPart(0, GetToolTipText());
        return true;
    case EventKind::LeftButtonDown:
        if (!over) return false;
        Press(event);
        return true;
    case EventKind::LeftButtonDoubleClick:
        if (!over) return false;
        if (icon_ != 0 && MayHandleItems()) SendTakeOff(slot_);
        return true;
    case EventKind::LeftButtonUp:
        // Without the capture the press did not begin here, so the release is left to others.
        if (!captured) return false;
        SetFocus(-1);
        if (over) {
            // Only a release over the slot is a click; one outside just gives up the focus and
            // stops the timer.
            SetPressed(-1);
            NotifyClick(0);
        }
        StopResend();
        return true;
    case EventKind::RightButtonDown:
        if (!over) return false;
        ShowEstimate(event);
        return true;
    case EventKind::RightButtonUp:
        // The description goes wherever the button is released, but the event counts as handled
        // only over the slot.
        ItemEstimateDialog::DeleteCurrent();
        return over;
    default:
        return over;
    }
}

// A pane held over the slot shows it pressed, and the drop clears that again.
bool EquipControlPane::OnDragEvent(Event* event) {
    if (event->kind == EventKind::DragOver) {
        SetDropTarget(0);
        SetPressed(0);
        return true;
    }
    if (event->kind != EventKind::DragDrop) return false;
    SetPressed(-1);
    // The class test makes the cast valid. Other panes dropped here are accepted too, but nothing
    // is sent for them.
    if (event->pane && event->pane->IsKindOf(&DraggedItemCell::classRecord))
        static_cast<DraggedItemCell*>(event->pane)->Wear();
    return true;
}

void EquipControlPane::OnNotify(SubjectObserver* subject, Message* message) {
    if (dragged_.Ended(subject, message, this)) {
        // Sets the picture from the values stored now, which may have changed while the drag was
        // running.
        SetEquip(slot_, icon_, tint_);
        SetPressed(-1);
        StopResend();
        return;
    }
    ImageControlPane::OnNotify(subject, message);
}

// Ends the pause between update requests; other timers belong to the base class.
void EquipControlPane::OnTimer(uint32_t id, uint32_t a, uint32_t b) {
    if (id == kUpdateTimer) {
        updateAllowed_ = 1;
        return;
    }
    ImageControlPane::OnTimer(id, a, b);
}

EquipDraggedPane::EquipDraggedPane(uint32_t slot, const YPFObject* image, uint16_t frame, const Rect* screenRect,
                                   int32_t mouseY, int32_t mouseX, uint16_t icon, Color tint)
    : YPFFrameDraggedPane(image, frame, screenRect, mouseY, mouseX), slot_(slot), icon_(icon), tint_(tint) {}

// Sends the same request as a double click on the slot; the piece stays shown until SetEquip is
// called with other values.
void EquipDraggedPane::DropToGround() { SendTakeOff(slot_); }

void EquipDraggedPane::Draw(int32_t top, int32_t left) {
    ItemImageLib* items = ItemImageLib::Instance();
    if (!items) return;
    Rect r = GetRect();
    // Moves a copy of the pane's rect by the drawing origin; the pane itself stays where it is.
    Rect::Offset(r, left, top);
    items->DrawEquipImageAt(icon_, r, tint_);
}
