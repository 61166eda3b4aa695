/*
 * Writes and describes the slot, a single byte, as the whole body.
 */
#include "net/packets/CWearPacket.h"

DEFINE_PACKET(CWearPacket, CPacket)

void CWearPacket::EncodeBody() {
    PutU8(slot);
}

void CWearPacket::DescribeBody(DescribeLine& line) const {
    line.Number(slot);
}
