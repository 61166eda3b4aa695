/*
 * Sends the action that the map screen is holding to an object given by its id. UseOn ends the
 * targeting whether or not an action goes out, so callers ask IsPicking first.
 */
#include "dialogs/PickedAction.h"

#include "ui/core/Cursor.h"
#include "world/ActionEntry.h"
#include "world/ActionInventory.h"
#include "world/MapPane.h"

namespace pickedaction {

namespace {

constexpr int32_t kObjectTargeting = 1;
constexpr uint8_t kObjectActionKind = 2;
constexpr int32_t kNormalCursor = 0;

}  // namespace

bool IsPicking() {
    const MapPane* map = MapPane::Instance();
    return map && map->GetTargetingMode() == kObjectTargeting && map->GetTargetingActionSlot() != -1;
}

void UseOn(uint32_t objectId) {
    MapPane* map = MapPane::Instance();
    if (!map) return;
    const int32_t slot = map->GetTargetingActionSlot();
    ActionInventory* actions = ActionInventory::Instance();
    // Find takes a byte, so a slot outside 0 to 255 gives no action here; cast unchecked, -1 would
    // turn into slot 255.
    const auto* action = actions && slot >= 0 && slot <= 0xFF
                             ? dynamic_cast<const ActionEntry*>(actions->Find(static_cast<uint8_t>(slot)))
                             : nullptr;
    if (action && action->GetTargetKind() == kObjectActionKind && map->GetActionState() == 0) {
        map->SetTarget(objectId);
        map->UseActionOnTarget(slot);
    }
    map->CancelTargeting();
    Cursor::SetCurrentState(kNormalCursor);
}

}  // namespace pickedaction
