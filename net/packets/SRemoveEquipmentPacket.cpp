/*
 * Reads the one-byte number of the emptied equipment slot and describes it.
 */
#include "net/packets/SRemoveEquipmentPacket.h"

DEFINE_PACKET(SRemoveEquipmentPacket, SPacket)

void SRemoveEquipmentPacket::DecodeBody() {
    slot = GetU8();
}

void SRemoveEquipmentPacket::DescribeBody(DescribeLine& line) const {
    line.Number(slot);
}
