/*
 * Reads a single two-byte value from the body and describes it.
 */
#include "net/packets/SUserListPacket.h"

DEFINE_PACKET(SUserListPacket, SPacket)

void SUserListPacket::DecodeBody() {
    value = GetU16();
}

void SUserListPacket::DescribeBody(DescribeLine& line) const {
    line.Number(value);
}
