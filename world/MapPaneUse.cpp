// Items, actions, equipment and gold used on the world: the shortcut keys, the aimed use of an
// action or an item on the picked object or tile, and what dragged things do when dropped.
#include <cstdlib>
#include <memory>

#include "app/Event.h"
#include "app/FunctionObject.h"
#include "app/LanguageMan.h"
#include "app/UserProfile.h"
#include "graphics/InventoryEntry.h"
#include "graphics/ItemsLink.h"
#include "net/packets/CGivePacket.h"
#include "net/packets/CUseActionPacket.h"
#include "net/packets/CUsePacket.h"
#include "ui/core/Cursor.h"
#include "ui/core/DraggedPane.h"
#include "world/ActionEntry.h"
#include "world/ActionInventory.h"
#include "world/ChatLink.h"
#include "world/Direction.h"
#include "world/HumanObject.h"
#include "world/InfoLink.h"
#include "world/Inventory.h"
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

// These kinds never reach the aiming modes: UseShortcut hands them to a dialog, which asks for the
// argument.
bool AsksArgument(uint8_t kind) { return kind == 1 || kind == 3 || kind == 4 || kind == 6 || kind == 7; }

const ActionEntry* ActionAt(int32_t slot) {
    const ActionInventory* actions = ActionInventory::Instance();
    // The range is checked before the slot is narrowed to a byte; otherwise 256 would become slot
    // 0 and -1 slot 255. A slot of -1 stands for nothing aimed and yields null.
    if (!actions || slot < 0 || slot > 255) return nullptr;
    return dynamic_cast<const ActionEntry*>(actions->Find(static_cast<uint8_t>(slot)));
}

const InventoryEntry* ItemAt(int32_t slot) {
    const Inventory* items = Inventory::Instance();
    // The same bounds as in ActionAt, for the same narrowing.
    if (!items || slot < 0 || slot > 255) return nullptr;
    return items->FindItem(static_cast<uint8_t>(slot));
}

uint32_t LookFlags(const UserObject* user) {
    // Without a player no flag is set, so UseShortcut sees no restriction.
    if (!user) return 0;
    HumanLook look;
    user->GetLook(look);
    return look.flags;
}

// An action's use made ready for the player's character: it takes the packet with it, so a use
// that never runs frees it.
class DeferredActionUse : public FunctionObject {
public:
    DeferredActionUse(MapPane* map, int32_t direction, CUseActionPacket* packet)
        : map_(map), direction_(direction), packet_(packet) {}
    // The packet is handed over by the first call, which leaves packet_ empty; the object is good
    // for one use. TurnAndUseAction owns the packet from here.
    void Call(uint32_t value) override { map_->TurnAndUseAction(value, direction_, packet_.release()); }
    size_t GetSize() const override { return sizeof(*this); }

private:
    MapPane* map_;
    int32_t direction_;
    std::unique_ptr<CUseActionPacket> packet_;
};

// Fills in the page, the index and the argument's kind; an object id or tile numbers are the
// caller's to add. The caller also owns the returned packet until it passes it on.
CUseActionPacket* MakeActionUse(int32_t slot, uint8_t kind) {
    int32_t page = 0, index = 0;
    ActionInventory::SplitSlot(slot, &page, &index);
    auto* packet = new CUseActionPacket();
    packet->page = static_cast<uint8_t>(page);
    packet->index = static_cast<uint8_t>(index);
    packet->argument.kind = kind;
    return packet;
}

}  // namespace

// ---- Picking modes ----------------------------------------------------------------------

bool MapPane::PickTarget(Event* event) {
    if (targetingMode_ == 4) {
        Locator monster;
        // The command goes out only with the protector visible and a monster hit, but the mode
        // ends and the click is used up in either case. The target is set first because the
        // command acts on it.
        if (InfoLink::Get().IsProtectorVisible() && PickAt(event->y, event->x, monster, kPickMonster) != 0)
            if (auto* object = dynamic_cast<IDGameObject*>(monster.object)) {
                SetTarget(object->GetID());
                ProtectorCommandOnTarget();
            }
        CancelTargeting();
        Cursor::SetCurrentState(kNormalCursor);
        return true;
    }
    if (targetingMode_ != 1 && targetingMode_ != 2) return false;
    // The slots are copied out because CancelTargeting forgets them.
    const int32_t actionSlot = targetingAction_;
    const int32_t itemSlot = targetingItem_;
    // A mode without anything aimed ends and the click goes on as a plain one.
    CancelTargeting();
    if (actionSlot < 0 && itemSlot < 0) return false;
    // An armed action wins over an armed item; the item slot is not even looked up then.
    const ActionEntry* action = actionSlot >= 0 ? ActionAt(actionSlot) : nullptr;
    const InventoryEntry* item = actionSlot >= 0 ? nullptr : ItemAt(itemSlot);
    // If the slot has been emptied since it was armed, the kind is 0. That matches neither branch
    // below, so nothing is used, yet the click is spent.
    const uint8_t kind = action ? action->GetTargetKind() : item ? item->GetArgumentKind() : 0;
    // Runs after the target or tile is stored, since both use methods read it from the members. A
    // nonzero actionState_ drops the use but keeps the new target.
    const auto use = [&] {
        if (actionState_ != 0) return;
        if (action)
            UseActionOnTarget(actionSlot);
        else
            UseItemOnTarget(itemSlot);
    };
    Locator picked;
    if (kind == kObjectTarget && PickAt(event->y, event->x, picked, kPickLiving) != 0) {
        if (auto* object = dynamic_cast<IDGameObject*>(picked.object)) {
            SetTarget(object->GetID());
            use();
            // Throttled, unlike the request of a plain click, so quick repeated uses do not send
            // one each.
            ShowObjectInfo(object->GetID(), true);
        }
    } else if (kind == kTileTarget && PickAt(event->y, event->x, picked, kPickTile) != 0) {
        // Point takes y first: a picked row of 12 and column of 30 become y 12, x 30.
        targetTile_ = Point{static_cast<int32_t>(picked.value), picked.column};
        use();
    }
    Cursor::SetCurrentState(kNormalCursor);
    // A click that missed is used up too, so a failed aim does not turn into a walk or an attack.
    return true;
}

// ---- Shortcuts --------------------------------------------------------------------------

void MapPane::UseShortcut(int32_t row, int32_t column) {
    // Whatever was aimed before is forgotten, its slots too.
    CancelTargeting();
    const UserProfile* profile = UserProfile::Instance();
    int32_t type = -1;
    uint8_t slot = 0;
    // An empty shortcut or a map still loading ends here, after the earlier aim has already been
    // dropped.
    if (loading_ || !profile || !profile->GetShortcut(row, column, &type, &slot)) return;
    UserObject* user = UserObject::Instance();
    const uint32_t flags = LookFlags(user);
    if (type == kItemShortcut) {
        const InventoryEntry* item = ItemAt(slot);
        if (!item) return;
        const uint8_t kind = item->GetArgumentKind();
        // A restricted player may still use items that need no target; an open shop refuses every
        // item.
        if (((flags & HumanLook::kRestricted) && kind != kNoTarget) || (flags & HumanLook::kShopOpen)) {
            if (user) user->ShowRestrictionMessage(0);
            return;
        }
        if (AsksArgument(kind)) {
            ItemsLink::Get().OpenItemArgDialog(slot, kind);
        } else if (kind == kObjectTarget || kind == kTileTarget || kind == kNextClick) {
            BeginItemTargeting(slot, kind);
        } else if (kind == kNoTarget) {
            // Nothing has to be asked or aimed at, so the packet goes out at once with the slot
            // alone.
            auto* packet = new CUsePacket();
            packet->slot = slot;
            packet->argument.kind = kNoTarget;
            Send(packet);
        }
        return;
    }
    if (type != kActionShortcut) return;
    // Stricter than for items: a restricted player is refused even actions without a target.
    if (flags & (HumanLook::kRestricted | HumanLook::kShopOpen)) {
        if (user) user->ShowRestrictionMessage(0);
        return;
    }
    const ActionEntry* action = ActionAt(slot);
    if (!action) return;
    const uint8_t kind = action->GetTargetKind();
    if (kind == kNoTarget) {
        // Actions go through ActionInventory instead of being sent from here, as the deferred ones
        // do at the end of TurnAndUseAction.
        if (ActionInventory* actions = ActionInventory::Instance()) actions->UseAction(MakeActionUse(slot, kind));
    } else if (kind == kObjectTarget) {
        // The cursor is left to the mouse moves here, while the tile and next-click kinds change
        // it at once.
        BeginActionTargeting(slot, kind);
    } else if (kind == kTileTarget || kind == kNextClick) {
        BeginActionTargeting(slot, kind);
        Cursor::SetCurrentState(kTargetCursor);
    } else if (AsksArgument(kind)) {
        ItemsLink::Get().OpenActionArgDialog(slot, kind);
    }
}

// ---- Aimed uses -------------------------------------------------------------------------

void MapPane::UseActionOnTarget(int32_t slot) {
    const ActionEntry* action = ActionAt(slot);
    UserObject* user = UserObject::Instance();
    if (!action || !user) return;
    const Point from = user->CurrentTile();
    const int32_t range = action->GetRange();
    // A square around the player, as in ClassifyTarget. With range 5 from 20, 20, the tile 25, 16
    // is in reach and 26, 20 is not.
    const auto inRange = [&](const Point& to) {
        return std::abs(to.x - from.x) <= range && std::abs(to.y - from.y) <= range;
    };
    const uint8_t kind = action->GetTargetKind();
    // Every kind but kObjectTarget works on targetTile_, which PickTarget sets just before. Range
    // is the one test on this path; the line is checked for object targets.
    if (kind != kObjectTarget) {
        if (!inRange(targetTile_)) return;
        CUseActionPacket* packet = MakeActionUse(slot, kind);
        // The packet has x first and y second, the reverse of the order in which a Point is
        // initialised.
        packet->argument.numbers[0] = static_cast<uint16_t>(targetTile_.x);
        packet->argument.numbers[1] = static_cast<uint16_t>(targetTile_.y);
        user->SetPendingAction(new DeferredActionUse(this, GetDirectionBetween(from, targetTile_), packet));
        return;
    }
    auto* target = dynamic_cast<IDGameObject*>(targetId_ != 0 ? objects_->FindByID(targetId_) : nullptr);
    if (!target) return;
    // The same Alt rule as for attacks in ChaseStep. Monsters and the player's own character are
    // exempt, and without a LanguageMan the chat line is empty.
    if (action->GetHostile() == 1 && target != user && target->IsKindOf(&HumanObject::classRecord) &&
        (Modifiers() & Modifier::Alt) == 0) {
        const LanguageMan* language = LanguageMan::Instance();
        ChatLink::Get().AddChatLine(language ? language->GetString(kHostileNeedsAltString) : u"", kRefusalColour);
        return;
    }
    const Point to = target->CurrentTile();
    // Out of reach or behind something that blocks the line, the use ends without a message.
    if (!inRange(to) || !IsLineClear(from, to)) return;
    CUseActionPacket* packet = MakeActionUse(slot, kind);
    packet->argument.objectId = target->GetID();
    // The direction is fixed from the tiles of this moment; the turn itself waits until the
    // pending action runs.
    const int32_t direction = target == user ? kNoTurn : GetDirectionBetween(from, to);
    user->SetPendingAction(new DeferredActionUse(this, direction, packet));
}

void MapPane::UseItemOnTarget(int32_t slot) {
    const InventoryEntry* item = ItemAt(slot);
    const UserObject* user = UserObject::Instance();
    if (!item || !user) return;
    const uint8_t kind = item->GetArgumentKind();
    auto* target = dynamic_cast<IDGameObject*>(targetId_ != 0 ? objects_->FindByID(targetId_) : nullptr);
    // This must stand before the next line, which reads the target's tile. Other kinds do not need
    // a target.
    if (kind == kObjectTarget && !target) return;
    const Point to = kind == kObjectTarget ? target->CurrentTile() : targetTile_;
    // Both end tiles belong to the line, so a target standing on a tile that blocks lines cannot
    // be reached. No range is tested here.
    if (!IsLineClear(user->CurrentTile(), to)) return;
    auto* packet = new CUsePacket();
    packet->slot = static_cast<uint8_t>(slot);
    packet->argument.kind = kind;
    // The kind decides which part of the argument is filled: an object id, or the tile's x and y.
    if (kind == kObjectTarget) {
        packet->argument.objectId = target->GetID();
    } else {
        packet->argument.numbers[0] = static_cast<uint16_t>(to.x);
        packet->argument.numbers[1] = static_cast<uint16_t>(to.y);
    }
    // Items are sent at once, without the pending action and the turn that an aimed action gets.
    Send(packet);
}

void MapPane::TurnAndUseAction(uint32_t, int32_t direction, CUseActionPacket* packet) {
    // Ownership is taken before anything can return, so a missing player frees the packet.
    std::unique_ptr<CUseActionPacket> use(packet);
    UserObject* user = UserObject::Instance();
    if (!user) return;
    // The turn is optional: a player who cannot turn now, is walking or already faces that way
    // still uses the action.
    if (direction != kNoTurn && user->CanTurnNow() && !user->IsWalking() &&
        user->GetDirection() != static_cast<uint32_t>(direction)) {
        user->EndAction();
        user->SetDirection(static_cast<uint32_t>(direction));
    }
    user->EndAction();
    // Released only when there is an inventory to take it; otherwise use frees the packet at the
    // end.
    if (ActionInventory* actions = ActionInventory::Instance()) actions->UseAction(use.release());
}

// ---- Dragged things ---------------------------------------------------------------------

bool MapPane::OnDragEvent(Event* event) {
    enum { kOther, kEquipment, kItem, kGold } carried = kOther;
    Pane* dragged = event->pane;
    // Gold is told by its pane's class, items and equipment by the kind ItemsLink reports.
    // Whatever else is dragged stays kOther and is declined.
    if (dragged && dragged->IsKindOf(&MoneyDraggedPane::classRecord)) {
        carried = kGold;
    } else {
        const int32_t kind = ItemsLink::Get().GetDraggedKind(dragged);
        if (kind == ItemsLink::kDraggedEquipment) carried = kEquipment;
        if (kind == ItemsLink::kDraggedItem) carried = kItem;
    }
    UserObject* user = UserObject::Instance();
    if (carried == kOther || (user && user->GetBlockFlags() != 0)) return false;
    if (event->kind == EventKind::DragOver) {
        SetDropTarget(0);
        // Items and gold mark the tile beneath them; equipment leaves the locator as it was,
        // because where it is dropped does not matter.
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
        // Equipment goes to the ground wherever it is let go, even over a character.
        ItemsLink::Get().DropDraggedToGround(dragged);
        return false;
    }
    Locator picked;
    auto* living = PickAt(event->y, event->x, picked, kPickLiving) != 0 ? dynamic_cast<IDGameObject*>(picked.object)
                                                                        : nullptr;
    const bool own = living && living == user;
    if (carried == kGold) {
        if (own) return false;
        // The amount is asked for before anything is given. An id of 0 says that the gold was
        // dropped on no one.
        ItemsLink::Get().OpenMoneyInput(living ? living->GetID() : 0);
        return true;
    }
    if (!living) {
        ItemsLink::Get().DropDraggedToGround(dragged);
        return false;
    }
    const ItemsLink& dialogs = ItemsLink::Get();
    const int32_t slot = dialogs.GetDraggedItemSlot(dragged);
    // Nothing is given from a back pack, nor to the player's own character.
    if (own || dialogs.GetDraggedItemSource(dragged) == ItemsLink::kFromBackPack || slot < 0 || slot > 255)
        return false;
    auto* packet = new CGivePacket();
    // The slot was checked to lie in 0 to 255, so the narrowing loses nothing.
    packet->slot = static_cast<uint8_t>(slot);
    packet->receiverId = living->GetID();
    Send(packet);
    return true;
}
