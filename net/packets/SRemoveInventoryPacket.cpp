/*
 * Reads the one-byte number of the emptied inventory slot and describes it.
 */
#include "net/packets/SRemoveInventoryPacket.h"

DEFINE_PACKET(SRemoveInventoryPacket, SPacket)

void SRemoveInventoryPacket::DecodeBody() {
    slot = GetU8();
}

void SRemoveInventoryPacket::DescribeBody(DescribeLine& line) const {
    line.Number(slot);
}
