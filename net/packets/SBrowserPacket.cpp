/*
 * Reads the sub-type and a String8 text, then a String16 text unless the sub-type is
 * kAuthorisation.
 */
#include "net/packets/SBrowserPacket.h"

DEFINE_PACKET(SBrowserPacket, SPacket)

void SBrowserPacket::DecodeBody() {
    subType = GetU8();
    first = ReadString8();
    if (subType != kAuthorisation) second = ReadString16();
}

void SBrowserPacket::DescribeBody(DescribeLine& line) const {
    line.Number(subType);
    line.Text(first);
    if (subType != kAuthorisation) line.Text(second);
}
