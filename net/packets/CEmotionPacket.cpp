/*
 * Writes flag, one chosen byte and value.
 */
#include "net/packets/CEmotionPacket.h"

DEFINE_PACKET(CEmotionPacket, CPacket)

void CEmotionPacket::EncodeBody() {
    PutU8(flag);
    // With flag 1, first 3 and second 9, the byte sent is 9.
    PutU8(flag != 0 ? second : first);
    PutU32(value);
}

void CEmotionPacket::DescribeBody(DescribeLine& line) const {
    line.Number(flag);
    line.Number(flag != 0 ? second : first);
    line.Number(value);
}
