/*
 * Reads the kind, the speaker's id and the text, and describes them in that order.
 */
#include "net/packets/SSayPacket.h"

DEFINE_PACKET(SSayPacket, SPacket)

void SSayPacket::DecodeBody() {
    kind = GetU8();
    speakerId = GetU32();
    text = ReadString8();
}

void SSayPacket::DescribeBody(DescribeLine& line) const {
    line.Number(kind);
    line.Number(speakerId);
    line.Text(text);
}
