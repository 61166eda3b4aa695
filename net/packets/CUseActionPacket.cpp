/*
 * Writes page and index, then the argument's payload; kind 2, for example, adds four bytes, kind 5
 * none.
 */
#include "net/packets/CUseActionPacket.h"

DEFINE_PACKET(CUseActionPacket, CPacket)

void CUseActionPacket::EncodeBody() {
    PutU8(page);
    PutU8(index);
    argument.Write(*this);
}

void CUseActionPacket::DescribeBody(DescribeLine& line) const {
    line.Number(page);
    line.Number(index);
    argument.Describe(line);
}
