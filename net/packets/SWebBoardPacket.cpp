/*
 * Reads a result byte and then two strings whatever the result is, and describes them in that
 * order.
 */
#include "net/packets/SWebBoardPacket.h"

DEFINE_PACKET(SWebBoardPacket, SPacket)

void SWebBoardPacket::DecodeBody() {
    result = GetU8();
    base = ReadString8();
    page = ReadString8();
}

void SWebBoardPacket::DescribeBody(DescribeLine& line) const {
    line.Number(result);
    line.Text(base);
    line.Text(page);
}
