/*
 * Writes a body whose length depends on subType, which goes first and selects how many of the
 * arguments follow. The description repeats the same branches, so it shows just the values that
 * are sent.
 */
#include "net/packets/CBackPackPacket.h"

DEFINE_PACKET(CBackPackPacket, CPacket)

void CBackPackPacket::EncodeBody() {
    PutU8(subType);
    // Sub-types 0 and 3 take two arguments, 1 three, 2 and 5 four, 4 five; another value sends
    // subType alone.
    if (subType == 0 || subType == 3) {
        PutU8(arg0);
        PutU8(arg1);
    } else if (subType == 1) {
        PutU8(arg0);
        PutU8(arg1);
        PutU8(arg2);
    } else if (subType == 2 || subType == 5) {
        PutU8(arg0);
        PutU8(arg1);
        PutU8(arg2);
        PutU8(arg3);
    } else if (subType == 4) {
        PutU8(arg0);
        PutU8(arg1);
        PutU8(arg2);
        PutU8(arg3);
        PutU8(arg4);
    }
}

void CBackPackPacket::DescribeBody(DescribeLine& line) const {
    line.Number(subType);
    if (subType == 0 || subType == 3) {
        line.Number(arg0);
        line.Number(arg1);
    } else if (subType == 1) {
        line.Number(arg0);
        line.Number(arg1);
        line.Number(arg2);
    } else if (subType == 2 || subType == 5) {
        line.Number(arg0);
        line.Number(arg1);
        line.Number(arg2);
        line.Number(arg3);
    } else if (subType == 4) {
        line.Number(arg0);
        line.Number(arg1);
        line.Number(arg2);
        line.Number(arg3);
        line.Number(arg4);
    }
}
