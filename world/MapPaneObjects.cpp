// The map screen's handlers of the messages through which world objects appear and change.
#include <cstdio>

#include "net/packets/CObjectInfoRequestPacket.h"
#include "net/packets/SUserAppearancePacket.h"
#include "world/HumanLookPacket.h"
#include "world/MapPane.h"
#include "world/MoveDestObject.h"
#include "world/ObjectList.h"
#include "world/UserObject.h"

bool MapPane::OnUserAppearance(SUserAppearancePacket& packet) {
    const HumanLook look = MakeUserLook(packet);
    if ((look.flags & HumanLook::kMonsterForm) &&
        (look.body < HumanObject::kMonsterFormBase || look.body > HumanObject::kMonsterFormEnd)) {
        std::fprintf(stderr, "player %u: appearance with monster form %u refused\n", packet.objectId, look.body);
        return true;
    }
    if (UserObject* user = UserObject::Instance()) {
        user->SetAppearance(look);
        return true;
    }
    // A record the server sent under the player's id before this takes the player's place: it
    // goes, or the registry would lose the player's id once that object leaves the map.
    RemoveObjectByID(packet.objectId);
    // The player's character lives until the game is left (DisposeUser); the registry draws it.
    AddObject(new UserObject(look, packet.last, packet.objectId));
    moveDest_ = std::make_unique<MoveDestObject>();
    auto* request = new CObjectInfoRequestPacket();
    request->kind = 1;
    request->objectId = packet.objectId;
    request->what = 1;
    Send(request);
    return true;
}

void MapPane::DisposeUser() {
    UserObject* user = UserObject::Instance();
    if (!user) return;
    if (locator_.kind == Locator::Object && locator_.object == user) SetLocator(nullptr);
    if (targetId_ == user->GetID()) targetId_ = 0;
    user->Dispose();
    objects_->Remove(user);
    delete user;
    moveDest_.reset();
}
