/*
 * Writes and describes one byte, which is the message's whole body.
 */
#include "net/packets/CWebBoardPacket.h"

DEFINE_PACKET(CWebBoardPacket, CPacket)

void CWebBoardPacket::EncodeBody() {
    PutU8(value);
}

void CWebBoardPacket::DescribeBody(DescribeLine& line) const {
    line.Number(value);
}
