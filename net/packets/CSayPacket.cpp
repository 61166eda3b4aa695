/*
 * Writes the kind byte before the chat text and describes both in that order.
 */
#include "net/packets/CSayPacket.h"

DEFINE_PACKET(CSayPacket, CPacket)

void CSayPacket::EncodeBody() {
    PutU8(kind);
    PutString8(text.c_str());
}

void CSayPacket::DescribeBody(DescribeLine& line) const {
    line.Number(kind);
    line.Text(text);
}
