/*
 * Reads a kind byte, then a text limited to 29999, and describes both.
 */
#include "net/packets/SMessagePacket.h"

DEFINE_PACKET(SMessagePacket, SPacket)

void SMessagePacket::DecodeBody() {
    kind = GetU8();
    text = ReadString16(29999);
}

void SMessagePacket::DescribeBody(DescribeLine& line) const {
    line.Number(kind);
    line.Text(text);
}
