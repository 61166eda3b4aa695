// The map screen's handlers of the others in the world: characters put with their look, objects
// drawn from the server's records (monsters, ground items, multi-state objects), steps, turns,
// paths and their acknowledgements, removals, and what is said. Every id comes from the server:
// an id nobody has is asked for (at most once in a while), and an object is only ever acted on
// through the operations of its own class.
#include <cstdio>

#include "net/packets/SChangeDirectionPacket.h"
#include "net/packets/SDrawObjectsPacket.h"
#include "net/packets/SMoveHumanAckPacket.h"
#include "net/packets/SMoveObjectPacket.h"
#include "net/packets/SMovePathPacket.h"
#include "net/packets/SPutHumanObjectPacket.h"
#include "net/packets/SRemoveObjectsPacket.h"
#include "graphics/YPFState.h"
#include "world/HumanLookPacket.h"
#include "world/HumanObject.h"
#include "world/MapDrawFuncs.h"
#include "world/MapPane.h"
#include "world/MultiStateObject.h"
#include "world/ObjectList.h"
#include "world/UserObject.h"

namespace {

bool IsUser(uint32_t id) {
    const UserObject* user = UserObject::Instance();
    return user && user->GetID() == id;
}

void Refuse(const char* message, uint32_t id) { std::fprintf(stderr, "map screen: %s %u refused\n", message, id); }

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
    // The player's own character is put by the player's handlers.
    if (IsUser(id)) return;
    const HumanLook look = MakeLook(packet);
    if ((look.flags & HumanLook::kMonsterForm) &&
        (look.body < HumanObject::kMonsterFormBase || look.body > HumanObject::kMonsterFormEnd)) {
        Refuse("character with an unknown monster form", id);
        return;
    }
    RemoveObjectByID(id);
    auto* human = new HumanObject(look, packet.tail1, packet.tail2, packet.afterLook, packet.value, id,
                                  packet.name.c_str(), packet.tail3, packet.x, packet.y);
    AddObject(human);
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
    if (HumanObject* human = OtherCharacter(packet.objectId)) (void)human;
}

void MapPane::OnMovePath(const SMovePathPacket& packet) {
    if (HumanObject* human = OtherCharacter(packet.objectId)) (void)human;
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
