/*
 * Reads the page and index that identify the removed action, and describes both.
 */
#include "net/packets/SRemoveActionPacket.h"

DEFINE_PACKET(SRemoveActionPacket, SPacket)

void SRemoveActionPacket::DecodeBody() {
    page = GetU8();
    index = GetU8();
}

void SRemoveActionPacket::DescribeBody(DescribeLine& line) const {
    line.Number(page);
    line.Number(index);
}
