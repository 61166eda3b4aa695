#include "net/packets/CFieldMapPacket.h"

DEFINE_PACKET(CFieldMapPacket, CPacket)

void CFieldMapPacket::EncodeBody() {
    // The filler is written as zeros rather than left to whatever the area held.
    PutU8(0);
    PutU8(0);
    for (uint16_t v : values) PutU16(v);
}

void CFieldMapPacket::DescribeBody(DescribeLine& line) const {
    for (uint16_t v : values) line.Number(v);
}
