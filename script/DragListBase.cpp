/*
 * Turns clicks into a selection and item drags into filled slots, then paints both. OnDragEvent
 * offers the control as a target only while FirstFree finds room, and Drop searches again when the
 * item is let go. A filled slot keeps its own copy of the item's icon, count and texts, so Draw
 * reads slots_ and not the inventory. Slot indexes start at 0 but parts and the control's value
 * count slots from 1, and the methods convert between the two.
 */
#include "script/DragListBase.h"

#include <algorithm>
#include <string>

#include "app/Event.h"
#include "app/UITrace.h"
#include "dialogs/items/DraggedItemCell.h"
#include "graphics/Canvas.h"
#include "graphics/FontImageLib.h"
#include "graphics/ImageLib.h"
#include "graphics/InventoryEntry.h"
#include "graphics/YPFState.h"
#include "world/Inventory.h"

namespace {

// Cuts the text after kMaxText units and then writes the zero, so out must have room for kMaxText
// + 1; a null text gives an empty string.
void CopyText(char16_t* out, const char16_t* text) {
    int n = 0;
    for (; text && text[n] && n < DragListBase::kMaxText; ++n) out[n] = text[n];
    out[n] = 0;
}

}  // namespace

DragListBase::DragListBase(const Rect* rect, int64_t slotCount)
    : ControlPane(rect), slots_(static_cast<size_t>(std::clamp<int64_t>(slotCount, 0, kMaxSlots))) {}

// Defined here, where YPFState.h is included, because destroying icons_ needs the complete
// YPFState type.
DragListBase::~DragListBase() = default;

int32_t DragListBase::GetLastPart() const { return LastPartWhileEnabled(GetSlotCount()); }

void DragListBase::GetPartRect(int32_t part, Rect* out) const {
    if (part < 1) {
        Pane::GetPartRect(part, out);
        return;
    }
    // Part 4 is slot 3: column 1, row 1, so left and top are both 33 and the rectangle ends at 65.
    const int32_t slot = part - 1;
    const int32_t left = slot % 2 * kSlotStep;
    const int32_t top = slot / 2 * kSlotStep;
    *out = Rect{top, left, top + kSlotSize, left + kSlotSize};
}

bool DragListBase::OnMouseEvent(Event* event) {
    const int32_t part = HitTest(event->y, event->x);
    // Hit 0 (the control between its slots) wraps to 255, beyond every slot.
    const auto slot = static_cast<uint8_t>(part - 1);
    switch (event->kind) {
    case EventKind::LeftButtonDown:
    case EventKind::LeftButtonDoubleClick:
        if (slot < GetSlotCount()) {
            SetValue(part);
            return true;
        }
        break;
    // A right click selects only a filled slot, but a hit other than -1 is consumed either way, so
    // one on an empty slot goes no further.
    case EventKind::RightButtonDown:
        if (part == -1) break;
        if (slot < GetSlotCount() && slots_[slot].occupied) SetValue(part);
        return true;
    default:
        break;
    }
    return ControlPane::OnMouseEvent(event);
}

int32_t DragListBase::FirstFree() const {
    // A drop takes the first free slot and nothing here empties one, so the filled slots form an
    // unbroken run from 0.
    for (int32_t i = 0; i < GetSlotCount(); ++i)
        if (!slots_[static_cast<size_t>(i)].occupied) return i;
    return -1;
}

bool DragListBase::OnDragEvent(Event* event) {
    // This kind check is what makes the static_cast in Drop valid.
    if (!IsEnabled() || !event->pane || !event->pane->IsKindOf(&DraggedItemCell::classRecord))
        return Pane::OnDragEvent(event);
    if (event->kind == EventKind::DragOver) {
        if (FirstFree() < 0 || HitTest(event->y, event->x) == -1) return Pane::OnDragEvent(event);
        // Part 0 is the target wherever the pointer is, since the drop goes to the first free slot
        // and not the one under it.
        SetDropTarget(0);
        return true;
    }
    if (event->kind == EventKind::DragDrop) return Drop(event);
    return Pane::OnDragEvent(event);
}

bool DragListBase::Drop(Event* event) {
    const int32_t free = FirstFree();
    if (free < 0) return false;
    const uint8_t from = static_cast<DraggedItemCell*>(event->pane)->GetSlot();
    Inventory* inventory = Inventory::Instance();
    InventoryEntry* entry = inventory ? inventory->FindItem(from) : nullptr;
    if (!entry) return false;
    // Nothing changes before this line, so a failed check above leaves slots and inventory as they
    // were.
    entry->SetLocked(1);
    DropSlot& slot = slots_[static_cast<size_t>(free)];
    slot.inventorySlot = from;
    slot.occupied = 1;
    slot.icon = entry->GetIcon();
    slot.count = entry->GetStackCount();
    CopyText(slot.name, entry->GetName());
    CopyText(slot.secondText, entry->GetDescription());
    if (UITrace::IsOn()) UITrace::Record("script drop " + std::to_string(free) + " " + std::to_string(from));
    return true;
}

void DragListBase::Draw(int32_t top, int32_t left) {
    Canvas* canvas = Canvas::GetCurrent();
    if (!canvas) return;
    for (int32_t i = 0; i < GetSlotCount(); ++i) {
        Rect r;
        GetPartRect(i + 1, &r);
        Rect::Offset(r, left, top);
        const DropSlot& slot = slots_[static_cast<size_t>(i)];
        if (slot.occupied) DrawSlot(slot, r);
        if (GetValue() == i + 1) {
            canvas->SetDrawMode(DrawMode::Normal);
            canvas->SetColor(Color{21, 185, 183, 192});
            const Rect edges[] = {{r.top, r.left, r.top + 2, r.right},
                                  {r.top, r.left, r.bottom, r.left + 2},
                                  {r.bottom - 2, r.left, r.bottom, r.right},
                                  {r.top, r.right - 2, r.bottom, r.right}};
            for (const Rect& edge : edges) canvas->FillRect(&edge);
        }
    }
    if (GetDropTargetPart() == 0) {
        Rect whole = GetRect();
        Rect::Offset(whole, left, top);
        canvas->SetColor(Color{127, 127, 127, 127});
        canvas->FillRect(&whole);
    }
}

void DragListBase::DrawSlot(const DropSlot& slot, const Rect& r) {
    Canvas* canvas = Canvas::GetCurrent();
    // The sum is cut to 16 bits: icon 5 gives object 0x8005, and codes with equal low 16 bits
    // share one player.
    const auto object = static_cast<uint16_t>(slot.icon + 0x8000u);
    if (ImageLib* images = ImageLib::Instance()) {
        std::unique_ptr<YPFState>& player = icons_[object];
        if (!player) player = std::make_unique<YPFState>(kIconSlot, kIconEntry, object, 0);
        canvas->SetDrawMode(DrawMode::Normal);
        YPFDrawInfo info;
        player->GetDrawInfo(info);
        YPFObject sprite;
        sprite.Set(kIconSlot, kIconEntry, object);
        images->DrawState(sprite, info, r.top, r.left);
    }
    FontImageLib* fonts = FontImageLib::Instance();
    if (slot.count <= 1 || !fonts) return;
    const std::u16string count = [&] {
        std::u16string digits;
        for (uint32_t v = slot.count; v; v /= 10) digits.insert(digits.begin(), static_cast<char16_t>(u'0' + v % 10));
        return digits;
    }();
    const int32_t width = fonts->GetTextWidth(count.c_str(), static_cast<int32_t>(count.size()));
    canvas->SetColor(Color{255, 255, 255, 255});
    // Right-aligned: the number ends 30 pixels into the slot, so a width of 14 starts it at 16.
    fonts->DrawText(count.c_str(), Point{r.top + 30, r.left + 30 - width}, static_cast<int32_t>(count.size()));
}
