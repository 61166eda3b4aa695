/*
 * Reads the result code, then the message text, which is present whatever the code.
 */
#include "net/packets/SCheckPacket.h"

DEFINE_PACKET(SCheckPacket, SPacket)

void SCheckPacket::DecodeBody() {
    code = GetU8();
    message = ReadString8();
}

void SCheckPacket::DescribeBody(DescribeLine& line) const {
    line.Number(code);
    line.Text(message);
}
