/*
 * Sends the sub-type and, for kCurrent only, the server id.
 */
#include "net/packets/CMultiServerPacket.h"

DEFINE_PACKET(CMultiServerPacket, CPacket)

void CMultiServerPacket::EncodeBody() {
    // Checked before the first write, so a refused sub-type puts nothing in the body.
    if (subType != kCurrent && subType != kSendList) {
        Fail();
        return;
    }
    PutU8(subType);
    if (subType == kCurrent) PutU8(serverId);
}

void CMultiServerPacket::DescribeBody(DescribeLine& line) const {
    line.Number(subType);
    if (subType == kCurrent) line.Number(serverId);
}
