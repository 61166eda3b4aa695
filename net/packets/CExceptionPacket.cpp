/*
 * Writes the kind byte, then the log text, and describes both in that order.
 */
#include "net/packets/CExceptionPacket.h"

DEFINE_PACKET(CExceptionPacket, CPacket)

void CExceptionPacket::EncodeBody() {
    PutU8(kind);
    PutString16(text.c_str());
}

void CExceptionPacket::DescribeBody(DescribeLine& line) const {
    line.Number(kind);
    line.Text(text);
}
