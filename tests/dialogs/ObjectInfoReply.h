// The server's information about a character as the dialogs receive it: the kind, the id, the
// block flags and the switches of the first block.
#pragma once

#include <cstdint>

#include "net/packets/SObjectInfoReplyPacket.h"

inline SObjectInfoReplyPacket* MakeObjectInfoReply(uint8_t kind, uint32_t id, uint8_t flags, uint32_t switches) {
    auto* packet = new SObjectInfoReplyPacket();
    packet->kind = kind;
    packet->objectId = id;
    packet->flags = flags;
    packet->switches = switches;
    return packet;
}
