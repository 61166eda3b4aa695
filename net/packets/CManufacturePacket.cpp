/*
 * Writes the sub-type and then a separate layout for 0, 1 and 4; other values send only the
 * sub-type byte. The description repeats the same branches, so both must change together.
 */
#include "net/packets/CManufacturePacket.h"

DEFINE_PACKET(CManufacturePacket, CPacket)

void CManufacturePacket::EncodeBody() {
    PutU8(subType);
    if (subType == 0) {
        PutU8(first);
        PutU16(number);
        PutU8(second);
    } else if (subType == 1) {
        // Here second comes before number, the reverse of sub-type 0.
        PutU8(second);
        PutU16(number);
    } else if (subType == 4) {
        PutU8(third);
        PutU8(fourth);
        PutU16(number);
    }
}

void CManufacturePacket::DescribeBody(DescribeLine& line) const {
    line.Number(subType);
    if (subType == 0) {
        line.Number(first);
        line.Number(number);
        line.Number(second);
    } else if (subType == 1) {
        line.Number(second);
        line.Number(number);
    } else if (subType == 4) {
        line.Number(third);
        line.Number(fourth);
        line.Number(number);
    }
}
