/*
 * Writes the kind, then the name and the text; a zero character inside either one ends it early.
 */
#include "net/packets/CWhisperPacket.h"

DEFINE_PACKET(CWhisperPacket, CPacket)

void CWhisperPacket::EncodeBody() {
    PutU8(kind);
    PutString8(name.c_str());
    PutString8(text.c_str());
}

void CWhisperPacket::DescribeBody(DescribeLine& line) const {
    line.Number(kind);
    line.Text(name);
    line.Text(text);
}
