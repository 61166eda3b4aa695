/*
 * Writes subType first and then the fields that this sub-type uses; the description follows the
 * same branches, so a new sub-type has to be added to both.
 */
#include "net/packets/CChangeSlotPacket.h"

DEFINE_PACKET(CChangeSlotPacket, CPacket)

void CChangeSlotPacket::EncodeBody() {
    PutU8(subType);
    // Sub-types 1 and 8 share one layout, and 7 has no destination. With subType 2, from 3, to 5
    // and value 7, the body is the bytes 2, 3, 5 and then 7 as 32 bits.
    if (subType == 0) {
        PutU8(from);
        PutU8(to);
    } else if (subType == 1) {
        PutU8(from);
        PutU8(to);
        PutU8(count);
    } else if (subType == 2) {
        PutU8(from);
        PutU8(to);
        PutU32(value);
    } else if (subType == 7) {
        PutU8(from);
    } else if (subType == 8) {
        PutU8(from);
        PutU8(to);
        PutU8(count);
    }
}

void CChangeSlotPacket::DescribeBody(DescribeLine& line) const {
    line.Number(subType);
    if (subType == 0) {
        line.Number(from);
        line.Number(to);
    } else if (subType == 1) {
        line.Number(from);
        line.Number(to);
        line.Number(count);
    } else if (subType == 2) {
        line.Number(from);
        line.Number(to);
        line.Number(value);
    } else if (subType == 7) {
        line.Number(from);
    } else if (subType == 8) {
        line.Number(from);
        line.Number(to);
        line.Number(count);
    }
}
