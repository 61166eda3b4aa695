/*
 * Turns a request to use an action into packets for the server. UseAction runs the checks, then
 * either sends the use at once or parks it in pending_ while a timer runs; OnTimer sends the
 * parked use and CancelCast drops it. pending_ is thus both the waiting packet and the flag that
 * keeps a second use out.
 */
#include "world/ActionInventory.h"

#include <cstdio>
#include <string_view>

#include "graphics/HumanLook.h"
#include "net/packets/CSayPacket.h"
#include "net/packets/CStartCastSpellPacket.h"
#include "net/packets/CUseActionPacket.h"
#include "ui/core/PaneMan.h"
#include "world/ActionEntry.h"
#include "world/MapPane.h"
#include "world/UserObject.h"

namespace {

constexpr uint8_t kTargetObject = 2;

}  // namespace

ActionInventory::ActionInventory() : SlotBased(&ActionEntry::classRecord, kRange) {}

// The receiver's base cancels its timers.
ActionInventory::~ActionInventory() = default;

void ActionInventory::SplitSlot(int32_t slot, int32_t* page, int32_t* index) {
    // Slot numbers start at 1, so 1 is taken off before dividing: slot 40 gives page 0, index 40
    // and slot 41 gives page 1, index 1. Slot 0 comes out as index 0, which IsValidSlot refuses.
    if (page) *page = (slot - 1) / kSlotsPerPage;
    if (index) *index = (slot - 1) % kSlotsPerPage + 1;
}

bool ActionInventory::IsValidSlot(int32_t page, int32_t index) {
    return page >= 0 && page < kPages && index >= 1 && index <= kSlotsPerPage;
}

bool ActionInventory::AdmitsSlot(int32_t page, int32_t index) {
    if (IsValidSlot(page, index)) return true;
    std::fprintf(stderr, "%s: page %d index %d is outside pages 0..%d, indexes 1..%d; ignored\n", kRange.container,
                 page, index, kPages - 1, kSlotsPerPage);
    return false;
}

ActionEntry* ActionInventory::FindSlot(int32_t slot) const {
    int32_t page = 0, index = 0;
    SplitSlot(slot, &page, &index);
    return FindAction(page, index);
}

ActionEntry* ActionInventory::FindAction(int32_t page, int32_t index) const {
    // Must come before the narrowing below: page 6, index 17 makes 257, which as uint8_t would
    // find slot 1.
    if (!IsValidSlot(page, index)) return nullptr;
    LObject* held = Find(static_cast<uint8_t>(MakeSlot(page, index)));
    return held && held->IsKindOf(&ActionEntry::classRecord) ? static_cast<ActionEntry*>(held) : nullptr;
}

void ActionInventory::UseAction(CUseActionPacket* packet) {
    // Owned from the first line, so each early return deletes the packet.
    std::unique_ptr<CUseActionPacket> use(packet);
    if (!use) return;
    MapPane* map = MapPane::Instance();
    // A target whose death is still being shown is finished first; the use waits for the next
    // order.
    if (use->argument.kind == kTargetObject && map && map->FinishDyingIfPending(use->argument.objectId)) return;
    if (UserObject* user = UserObject::Instance()) {
        HumanLook look;
        user->GetLook(look);
        if (look.flags & HumanLook::kRestricted) {
            user->ShowRestrictionMessage(0);
            return;
        }
    }
    if (!map || map->GetActionState() != 0 || pending_) return;
    const ActionEntry* action = FindAction(use->page, use->index);
    if (!action) return;

    // Set only once every check has passed, so a refused use leaves the map screen's state alone.
    map->SetActionState(1);
    const uint16_t castTime = action->GetCastTime();
    if (castTime == 0) {
        // Page and index are read here, before release() gives the packet away.
        SayActionText(MakeSlot(use->page, use->index));
        MapPane::Send(use.release());
        return;
    }
    auto* start = new CStartCastSpellPacket();
    // The cast's length in milliseconds.
    start->spell = castTime;
    MapPane::Send(start);
    if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kCastTimer, castTime, 0, 0);
    pending_ = std::move(use);
}

void ActionInventory::CancelCast() {
    if (!pending_) return;
    pending_.reset();
    if (PaneMan* panes = PaneMan::Instance())
        panes->KillTimer(this, static_cast<int32_t>(kCastTimer), false, 0, false, 0);
}

void ActionInventory::SayActionText(int32_t slot) {
    // Keeps a number above 255 from wrapping to another slot in the cast below.
    if (slot < 0 || slot > 0xFF) return;
    LObject* held = Find(static_cast<uint8_t>(slot));
    if (!held || !held->IsKindOf(&ActionEntry::classRecord)) return;
    const auto* action = static_cast<const ActionEntry*>(held);
    if (action->GetQuiet() & ActionEntry::kQuietBit) return;
    auto* say = new CSayPacket();
    say->kind = kSpokenKind;
    say->text = std::u16string_view(action->GetSpokenText()).substr(0, ActionEntry::kMaxText);
    MapPane::Send(say);
}

void ActionInventory::OnTimer(uint32_t id, uint32_t, uint32_t) {
    // An empty pending_ covers a tick that arrives after CancelCast.
    if (id != kCastTimer || !pending_) return;
    // Moving the packet out empties pending_ before anything is sent, so the finished cast no
    // longer blocks a new use.
    std::unique_ptr<CUseActionPacket> use = std::move(pending_);
    SayActionText(MakeSlot(use->page, use->index));
    MapPane::Send(use.release());
}
