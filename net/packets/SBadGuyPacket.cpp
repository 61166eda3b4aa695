/*
 * Decodes two bytes and a check value; the fields are already stored when a wrong check value
 * fails the decode.
 */
#include "net/packets/SBadGuyPacket.h"

#include "net/Cipher.h"

DEFINE_PACKET(SBadGuyPacket, SPacket)

void SBadGuyPacket::DecodeBody() {
    flag = GetU8();
    second = GetU8();
    check = GetU32();
    if (check != kBadGuyCheckValue) Fail();
}

void SBadGuyPacket::DescribeBody(DescribeLine& line) const {
    line.Number(flag);
    line.Number(second);
    line.Number(check);
}
