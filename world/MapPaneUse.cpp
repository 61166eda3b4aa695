// Items, actions, equipment and gold used on the world: the shortcut keys, the aimed use of an
// action or an item on the picked object or tile, and what dragged things do when dropped.
#include "app/Event.h"
#include "app/FunctionObject.h"
#include "net/packets/CGivePacket.h"
#include "ui/core/Cursor.h"
#include "ui/core/DraggedPane.h"
#include "world/DialogLink.h"
#include "world/MapPane.h"
#include "world/UserObject.h"

namespace {

void SetCursor(int32_t shape) {
    if (Cursor* cursor = Cursor::Instance()) cursor->SetState(shape);
}

}  // namespace

bool MapPane::PickTarget(Event* event) {
    if (targetingMode_ == 4) {
        Locator monster;
        if (DialogLink::Get().IsProtectorVisible() && PickAt(event->y, event->x, monster, kPickMonster) != 0)
            if (auto* object = dynamic_cast<IDGameObject*>(monster.object)) {
                SetTarget(object->GetID());
                ProtectorCommandOnTarget();
            }
        CancelTargeting();
        SetCursor(kNormalCursor);
        return true;
    }
    if (targetingMode_ == 0) return false;
    CancelTargeting();
    SetCursor(kNormalCursor);
    return true;
}

void MapPane::UseShortcut(int32_t, int32_t) { targetingMode_ = 0; }
void MapPane::UseActionOnTarget(int32_t) {}
void MapPane::UseItemOnTarget(int32_t) {}
void MapPane::TurnAndUseAction(uint32_t, int32_t, CUseActionPacket*) {}

bool MapPane::OnDragEvent(Event*) { return false; }
