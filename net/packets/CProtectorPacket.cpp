/*
 * Writes the sub-type and protector id for every request, then one extra field for sub-types 0, 3
 * and 4.
 */
#include "net/packets/CProtectorPacket.h"

DEFINE_PACKET(CProtectorPacket, CPacket)

void CProtectorPacket::EncodeBody() {
    PutU8(subType);
    PutU32(protectorId);
    if (subType == 0) {
        PutU8(behaviour);
    } else if (subType == 3) {
        // Sub-type 3 gives the longest body: 1 + 4 + 4 = 9 bytes.
        PutU32(targetId);
    } else if (subType == 4) {
        PutU8(command);
    }
}

void CProtectorPacket::DescribeBody(DescribeLine& line) const {
    line.Number(subType);
    line.Number(protectorId);
    if (subType == 0) {
        line.Number(behaviour);
    } else if (subType == 3) {
        line.Number(targetId);
    } else if (subType == 4) {
        line.Number(command);
    }
}
