/*
 * Fills a new CMemberListPacket for one of the three lists, told apart by subType, and hands it to
 * MapPane::Send. The same field can mean different things per list: value carries the kind, the
 * option's value or the operation.
 */
#include "dialogs/community/MemberRequests.h"

#include <string>

#include "net/packets/CMemberListPacket.h"
#include "world/MapPane.h"
#include "world/UserObject.h"

namespace memberrequests {

void SendGuild(uint8_t kind) {
    auto* packet = new CMemberListPacket();
    packet->subType = kGuildList;
    packet->value = kind;
    MapPane::Send(packet);
}

void SendFriend(uint8_t sub, std::u16string_view name, uint8_t value) {
    auto* packet = new CMemberListPacket();
    packet->subType = kFriendList;
    packet->operation = sub;
    // Operations 1 to 3 alone carry the player's own name; without a user object firstName stays
    // as the packet made it.
    if (sub >= 1 && sub <= 3)
        if (const UserObject* user = UserObject::Instance()) packet->firstName = user->Name();
    packet->secondName = std::u16string(name);
    packet->value = value;
    MapPane::Send(packet);
}

void SendUser(uint8_t sub, uint8_t value) {
    auto* packet = new CMemberListPacket();
    packet->subType = kUserList;
    // The user list's operation travels in value, unlike the friend list's, so the switch's value
    // moves to secondValue.
    packet->value = sub;
    packet->secondValue = value;
    MapPane::Send(packet);
}

}  // namespace memberrequests
