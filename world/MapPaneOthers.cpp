// The map screen's handlers of the others in the world: characters put with their look, objects
// drawn from the server's records (monsters, ground items, multi-state objects), steps, turns,
// paths and their acknowledgements, removals, and what is said. Every id comes from the server:
// an id nobody has is asked for (at most once in a while), and an object is only ever acted on
// through the operations of its own class.
#include <algorithm>
#include <cstdio>
#include <utility>

#include "app/Message.h"
#include "graphics/YPFState.h"
#include "net/packets/SChangeDirectionPacket.h"
#include "net/packets/SDrawObjectsPacket.h"
#include "net/packets/SMoveHumanAckPacket.h"
#include "net/packets/SMoveObjectPacket.h"
#include "net/packets/SMovePathPacket.h"
#include "net/packets/SPutHumanObjectPacket.h"
#include "net/packets/SRemoveObjectsPacket.h"
#include "world/Direction.h"
#include "world/HumanLookPacket.h"
#include "world/HumanObject.h"
#include "world/ItemObject.h"
#include "world/MapDrawFuncs.h"
#include "world/MapPane.h"
#include "world/MonsterObject.h"
#include "world/MultiStateObject.h"
#include "world/ObjectList.h"
#include "world/SayObject.h"
#include "world/ScreenLink.h"
#include "world/TradeLink.h"
#include "world/UserObject.h"

namespace {

// The server's numbers of ground items.
constexpr uint16_t kFirstItem = 32768;
constexpr uint16_t kLastItem = 49151;
constexpr uint8_t kMonsterRange = 255;

bool IsUser(uint32_t id) {
    const UserObject* user = UserObject::Instance();
    return user && user->GetID() == id;
}

void Refuse(const char* message, uint32_t id) { std::fprintf(stderr, "map screen: %s %u refused\n", message, id); }

// How a click on a monster of each record kind is treated: 1, 2 and 4 give kinds 1, 0 and 3.
uint32_t MonsterKind(uint8_t recordKind) { return recordKind == 1 ? 1 : recordKind == 2 ? 0 : 3; }

MonsterObject* MakeMonster(const SDrawObjectsPacket::Object& record) {
    MonsterLook look;
    look.imageCode = record.number;
    look.flags = record.flags;
    look.bodyColor = Color{record.colour[0], record.colour[1], record.colour[2], 255};
    if (record.flags & MonsterLook::kSecondColour) look.secondColor = Color{record.tint[0], record.tint[1], record.tint[2], 255};
    if (record.flags & MonsterLook::kLastingEffect) look.lastingEffect = record.flagNumber;
    look.visibility = record.flagByte;
    // The first byte after the colour is the facing, the u16 after the second the speed.
    return new MonsterObject(MonsterKind(record.kind), kMonsterRange, look, record.values[0], record.id,
                             record.name.c_str(), record.x, record.y, record.monsterValue);
}

}  // namespace

void MapPane::RequestMissing(uint32_t id) {
    if (id == 0 || IsDying(id)) return;
    RequestObject(id);
}

void MapPane::ForgetRequest(uint32_t id) {
    for (auto it = requests_.begin(); it != requests_.end(); ++it)
        if (it->id == id) {
            requests_.erase(it);
            return;
        }
}

void MapPane::OnPutHuman(const SPutHumanObjectPacket& packet) {
    const uint32_t id = packet.objectId;
    ForgetRequest(id);
    const HumanLook look = MakeLook(packet);
    if (IsUser(id)) {
        PutUser(packet, look);
        return;
    }
    if ((look.flags & HumanLook::kMonsterForm) &&
        (look.body < HumanObject::kMonsterFormBase || look.body > HumanObject::kMonsterFormEnd)) {
        Refuse("character with an unknown monster form", id);
        return;
    }
    RemoveObjectByID(id);
    auto* human = new HumanObject(look, packet.tail1, packet.tail2, packet.afterLook, packet.value, id,
                                  packet.name.c_str(), packet.tail3, packet.x, packet.y);
    AddObject(human);
    if (!(look.flags & HumanLook::kShopOpen)) return;
    // The shop's title stands over it instead of what it said.
    Message lookPut(HumanObject::kLookPut);
    human->Notify(&lookPut);
    AddObject(new SayObject(human, SayObject::kShopTitle, packet.shopName.c_str()));
}

// The server puts the player's own character anew: its look, facing, name and speed, its tile,
// and the state flags it keeps on it. A character that is not busy stops where it is put.
void MapPane::PutUser(const SPutHumanObjectPacket& packet, const HumanLook& look) {
    UserObject* user = UserObject::Instance();
    if (look.style != user->GetStateByte()) ScreenLink::Get().SetStateAnimation(look.style);
    user->SetAppearance(look);
    if (IsValidDirection(packet.value))
        user->SetDirection(packet.value);
    else
        Refuse("player facing that is no direction", packet.objectId);
    user->SetInfo(packet.tail1, packet.name.c_str(), packet.tail3);
    if (look.flags & HumanLook::kAltStance) SetActionState(0);
    if (actionState_ == 0) {
        user->StopWalking();
        user->SendPathEnd();
    }
    ScreenLink::Get().RefreshStatus();
    user->SetTile(packet.x, packet.y, true);
    if (look.flags & kUserFlagA)
        user->SetFlagA(true);
    else if (user->GetFlagA())
        user->SetFlagA(false);
    user->SetFlagB((look.flags & kUserFlagB) != 0);
    if (look.flags & HumanLook::kHidden) user->SetFlagC((look.secondFlags & HumanObject::kPulseWhileHidden) != 0);
    if (look.flags & HumanLook::kShopOpen) {
        TradeLink::Get().SetTradeMode(kShopOwnMode);
    } else {
        Message lookPut(HumanObject::kLookPut);
        user->Notify(&lookPut);
    }
    AddObject(user);
}

void MapPane::OnDrawObjects(const SDrawObjectsPacket& packet) {
    for (const SDrawObjectsPacket::Object& record : packet.objects) {
        ForgetRequest(record.id);
        if (IsUser(record.id)) {
            Refuse("object record for the player's own id", record.id);
            continue;
        }
        GameObject* known = objects_->FindByID(record.id);
        if (record.kind == SDrawObjectsPacket::kMultiState) {
            if (known && known->IsKindOf(&IDMultiStateObject::classRecord)) {
                static_cast<IDMultiStateObject*>(known)->SetState(record.state);
                continue;
            }
            // An object of another class with this id gives way, as other kinds replace theirs.
            RemoveObject(known);
            FindMultiStateObjectFunc onTile(record.x, record.y);
            objects_->IterateDrawingOrder(onTile);
            RemoveObject(onTile.found);
            AddObject(new IDMultiStateObject(record.number, record.state, record.id, record.x, record.y));
            continue;
        }
        RemoveObject(known);
        if (SDrawObjectsPacket::IsMonster(record.kind)) {
            AddObject(MakeMonster(record));
        } else if (record.kind != SDrawObjectsPacket::kKind13 && record.number >= kFirstItem &&
                   record.number <= kLastItem) {
            AddObject(new ItemObject(record.number, record.id, record.name.c_str(), record.x, record.y,
                                     record.colour[0], record.colour[1]));
        }
    }
}

void MapPane::OnMoveObject(const SMoveObjectPacket& packet) {
    GameObject* object = objects_->FindByID(packet.objectId);
    if (!object) {
        RequestMissing(packet.objectId);
        return;
    }
    if (IsUser(packet.objectId)) return;
    if (!object->IsKindOf(&LivingObject::classRecord)) {
        Refuse("step of an object that does not walk", packet.objectId);
        return;
    }
    auto* living = static_cast<LivingObject*>(object);
    Point tile;
    living->GetTile(tile);
    if (tile.x != packet.x || tile.y != packet.y) living->SetTile(packet.x, packet.y, true);
    if (living->GetDirection() != packet.direction) living->SetDirection(packet.direction);
    living->WalkStep(packet.stepKind);
}

void MapPane::OnChangeDirection(const SChangeDirectionPacket& packet) {
    GameObject* object = objects_->FindByID(packet.objectId);
    if (!object) {
        RequestMissing(packet.objectId);
        return;
    }
    if (!object->IsKindOf(&LivingObject::classRecord)) {
        Refuse("turn of an object that does not face", packet.objectId);
        return;
    }
    auto* living = static_cast<LivingObject*>(object);
    // The player's character turns by the server only while it stands.
    if (IsUser(packet.objectId) && static_cast<UserObject*>(living)->IsWalking()) return;
    living->SetDirection(packet.direction);
}

// The character an acknowledgement or a path names: another character, or null (asked for
// when unknown, refused when of another class).
HumanObject* MapPane::OtherCharacter(uint32_t id) {
    GameObject* object = objects_->FindByID(id);
    if (!object) {
        RequestMissing(id);
        return nullptr;
    }
    if (IsUser(id)) return nullptr;
    if (!object->IsKindOf(&HumanObject::classRecord)) {
        Refuse("walk of an object that is not a character", id);
        return nullptr;
    }
    return static_cast<HumanObject*>(object);
}

void MapPane::OnMoveHumanAck(const SMoveHumanAckPacket& packet) {
    if (HumanObject* human = OtherCharacter(packet.objectId)) human->ConfirmStep(packet);
}

void MapPane::OnMovePath(const SMovePathPacket& packet) {
    if (HumanObject* human = OtherCharacter(packet.objectId)) human->SetMovePath(packet);
}

void MapPane::OnRemoveObject(const SRemoveObjectsPacket& packet) {
    GameObject* object = objects_->FindByID(packet.objectId);
    if (!object) return;
    // The player's character leaves only with the game.
    if (IsUser(packet.objectId)) {
        Refuse("removal of the player's own character", packet.objectId);
        return;
    }
    RemoveObject(object);
}

void MapPane::SetItemSelection(std::vector<ItemObject*> items, int32_t cursor) {
    itemSelection_ = std::move(items);
    itemSelectionActive_ = !itemSelection_.empty();
    itemCursor_ = itemSelectionActive_ ? cursor : -1;
}

void MapPane::DropFromItemSelection(GameObject* object) {
    if (!itemSelectionActive_ || !object->IsKindOf(&ItemObject::classRecord)) return;
    const auto it = std::find(itemSelection_.begin(), itemSelection_.end(), static_cast<ItemObject*>(object));
    if (it == itemSelection_.end()) return;
    const auto index = static_cast<int32_t>(it - itemSelection_.begin());
    itemSelection_.erase(it);
    if (itemCursor_ >= index) --itemCursor_;
    if (itemSelection_.empty()) {
        itemSelectionActive_ = false;
        itemCursor_ = -1;
    } else if (itemCursor_ < 0) {
        itemCursor_ = 0;
    }
}
