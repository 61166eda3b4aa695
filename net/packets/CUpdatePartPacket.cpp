/*
 * Writes the part as a single byte and describes that same byte.
 */
#include "net/packets/CUpdatePartPacket.h"

DEFINE_PACKET(CUpdatePartPacket, CPacket)

void CUpdatePartPacket::EncodeBody() {
    PutU8(part);
}

void CUpdatePartPacket::DescribeBody(DescribeLine& line) const {
    line.Number(part);
}
