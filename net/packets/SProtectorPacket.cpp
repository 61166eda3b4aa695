/*
 * Decodes and describes companion data whose layout depends on the sub-type byte: 0 brings two
 * settings, 1 the full record.
 */
#include "net/packets/SProtectorPacket.h"

DEFINE_PACKET(SProtectorPacket, SPacket)

void SProtectorPacket::DecodeBody() {
    subType = GetU8();
    // Any other sub-type is accepted with nothing more read, and the remaining fields stay as they
    // were.
    if (subType == 0) {
        behaviour = GetU8();
        options = GetU16();
    } else if (subType == 1) {
        number = GetU8();
        protectorId = GetU32();
        name = ReadString8();
        life = GetU32();
        maxLife = GetU32();
        value = GetU32();
        extra = GetU8();
    }
}

void SProtectorPacket::DescribeBody(DescribeLine& line) const {
    line.Number(subType);
    if (subType == 0) {
        line.Number(behaviour);
        line.Number(options);
    } else if (subType == 1) {
        line.Number(number);
        line.Number(protectorId);
        line.Text(name);
        line.Number(life);
        line.Number(maxLife);
        line.Number(value);
        line.Number(extra);
    }
}
