// Items, actions, equipment and gold used on the world: the shortcut keys, the aimed use of an
// action or an item on the picked object or tile, and what dragged things do when dropped.
#include <cstdlib>
#include <memory>

#include "app/Event.h"
#include "app/FunctionObject.h"
#include "app/LanguageMan.h"
#include "app/UserProfile.h"
#include "net/packets/CGivePacket.h"
#include "net/packets/CUseActionPacket.h"
#include "net/packets/CUsePacket.h"
#include "ui/core/Cursor.h"
#include "ui/core/DraggedPane.h"
#include "world/DialogLink.h"
#include "world/Direction.h"
#include "world/HumanObject.h"
#include "world/MapPane.h"
#include "world/ObjectList.h"
#include "world/UserObject.h"

namespace {

// Target kinds of actions and items: an argument asked in a dialog (1, 3, 4, 6, 7), an object,
// none, armed for the next click, a tile.
constexpr uint8_t kObjectTarget = 2;
constexpr uint8_t kNoTarget = 5;
constexpr uint8_t kNextClick = 8;
constexpr uint8_t kTileTarget = 9;
// No turn toward the target (the player's own character).
constexpr int32_t kNoTurn = 8;
// Shortcut types.
constexpr int32_t kItemShortcut = 0;
constexpr int32_t kActionShortcut = 1;
constexpr Color kRefusalColour{255, 228, 225, 255};

void SetCursor(int32_t shape) {
    if (Cursor* cursor = Cursor::Instance()) cursor->SetState(shape);
}

}  // namespace

// ---- Picking modes and aimed uses ------------------------------------------------------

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

void MapPane::UseShortcut(int32_t, int32_t) { CancelTargeting(); }
void MapPane::UseActionOnTarget(int32_t) {}
void MapPane::UseItemOnTarget(int32_t) {}
void MapPane::TurnAndUseAction(uint32_t, int32_t, CUseActionPacket* packet) { delete packet; }

// ---- Dragged things ---------------------------------------------------------------------

bool MapPane::OnDragEvent(Event* event) {
    enum { kOther, kEquipment, kItem, kGold } carried = kOther;
    Pane* dragged = event->pane;
    if (dragged && dragged->IsKindOf(&MoneyDraggedPane::classRecord)) {
        carried = kGold;
    } else {
        const int32_t kind = DialogLink::Get().GetDraggedKind(dragged);
        if (kind == DialogLink::kDraggedEquipment) carried = kEquipment;
        if (kind == DialogLink::kDraggedItem) carried = kItem;
    }
    UserObject* user = UserObject::Instance();
    if (carried == kOther || (user && user->GetBlockFlags() != 0)) return false;
    if (event->kind == EventKind::DragOver) {
        SetDropTarget(0);
        if (carried != kEquipment) {
            Locator tile;
            PickAt(event->y, event->x, tile, kPickTile);
            SetHover(0);
            SetLocator(&tile);
        }
        return true;
    }
    if (event->kind != EventKind::DragDrop) return false;
    if (carried == kEquipment) {
        DialogLink::Get().DropDraggedToGround(dragged);
        return false;
    }
    Locator picked;
    auto* living = PickAt(event->y, event->x, picked, kPickLiving) != 0 ? dynamic_cast<IDGameObject*>(picked.object)
                                                                        : nullptr;
    const bool own = living && living == user;
    if (carried == kGold) {
        if (own) return false;
        DialogLink::Get().OpenMoneyInput(living ? living->GetID() : 0);
        return true;
    }
    if (!living) {
        DialogLink::Get().DropDraggedToGround(dragged);
        return false;
    }
    const DialogLink& dialogs = DialogLink::Get();
    const int32_t slot = dialogs.GetDraggedItemSlot(dragged);
    // Nothing is given from a back pack, nor to the player's own character.
    if (own || dialogs.GetDraggedItemSource(dragged) == DialogLink::kFromBackPack || slot < 0 || slot > 255)
        return false;
    auto* packet = new CGivePacket();
    packet->slot = static_cast<uint8_t>(slot);
    packet->receiverId = living->GetID();
    Send(packet);
    return true;
}
