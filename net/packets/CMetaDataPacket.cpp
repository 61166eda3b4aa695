/*
 * Writes the sub-type, then the value byte and the name unless it is an announcement.
 */
#include "net/packets/CMetaDataPacket.h"

DEFINE_PACKET(CMetaDataPacket, CPacket)

void CMetaDataPacket::EncodeBody() {
    PutU8(subType);
    // An announcement is this one byte.
    if (subType == kAnnounce) return;
    PutU8(value);
    PutString8(name.c_str());
}

void CMetaDataPacket::DescribeBody(DescribeLine& line) const {
    line.Number(subType);
    if (subType == kAnnounce) return;
    line.Number(value);
    line.Text(name);
}
