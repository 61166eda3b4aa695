/*
 * Reads one sub-type byte and describes it, whatever its value.
 */
#include "net/packets/SMapCRCPacket.h"

DEFINE_PACKET(SMapCRCPacket, SPacket)

void SMapCRCPacket::DecodeBody() {
    subType = GetU8();
}

void SMapCRCPacket::DescribeBody(DescribeLine& line) const {
    line.Number(subType);
}
