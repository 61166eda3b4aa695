/*
 * Writes the two choices and the three colour bytes, five in all; the description lists each
 * colour byte separately.
 */
#include "net/packets/CNewUserInfoPacket.h"

DEFINE_PACKET(CNewUserInfoPacket, CPacket)

void CNewUserInfoPacket::EncodeBody() {
    PutU8(firstChoice);
    PutU8(secondChoice);
    PutBytes(colour, 3);
}

void CNewUserInfoPacket::DescribeBody(DescribeLine& line) const {
    line.Number(firstChoice);
    line.Number(secondChoice);
    for (const uint8_t c : colour) line.Number(c);
}
