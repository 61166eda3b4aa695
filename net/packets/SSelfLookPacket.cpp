#include "net/packets/SSelfLookPacket.h"

DEFINE_PACKET(SSelfLookPacket, SPacket)

void SSelfLookPacket::DecodeBody() {
    Skip(3);
    Skip(GetU8());
    Skip(GetU8());
    name = ReadString8();
    Skip(1);
    // The reader wants one byte behind the last skipped ones.
    Skip(4);
}

void SSelfLookPacket::DescribeBody(DescribeLine& line) const { line.Text(name); }
