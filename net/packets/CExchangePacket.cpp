/*
 * Encodes one exchange action as a sub-type byte followed by the fields that sub-type needs, and
 * describes the same fields in the same order. The id follows in sub-types 0 to 5; any other value
 * sends the sub-type byte alone.
 */
#include "net/packets/CExchangePacket.h"

DEFINE_PACKET(CExchangePacket, CPacket)

void CExchangePacket::EncodeBody() {
    PutU8(subType);
    if (subType == 0 || subType == 5) {
        PutU32(id);
    } else if (subType == 1) {
        PutU32(id);
        PutU8(slot);
    } else if (subType == 2) {
        PutU32(id);
        PutU8(slot);
        PutU8(count);
    } else if (subType == 3) {
        // Sub-type 3 gives the longest body: 1 + 4 + 4 = 9 bytes.
        PutU32(id);
        PutU32(amount);
    } else if (subType == 4) {
        PutU32(id);
    }
}

void CExchangePacket::DescribeBody(DescribeLine& line) const {
    line.Number(subType);
    if (subType == 0 || subType == 5) {
        line.Number(id);
    } else if (subType == 1) {
        line.Number(id);
        line.Number(slot);
    } else if (subType == 2) {
        line.Number(id);
        line.Number(slot);
        line.Number(count);
    } else if (subType == 3) {
        line.Number(id);
        line.Number(amount);
    } else if (subType == 4) {
        line.Number(id);
    }
}
