/*
 * Writes slot and kind ahead of the argument, because the kind decides which payload bytes follow.
 */
#include "net/packets/CUsePacket.h"

DEFINE_PACKET(CUsePacket, CPacket)

void CUsePacket::EncodeBody() {
    PutU8(slot);
    PutU8(argument.kind);
    argument.Write(*this);
}

void CUsePacket::DescribeBody(DescribeLine& line) const {
    line.Number(slot);
    line.Number(argument.kind);
    argument.Describe(line);
}
