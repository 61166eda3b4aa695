/*
 * Decodes and describes a change to one group member; the member's id is read for every sub-type.
 */
#include "net/packets/SUpdateGroupMembersPacket.h"

#include "app/LanguageMan.h"

DEFINE_PACKET(SUpdateGroupMembersPacket, SPacket)

void SUpdateGroupMembersPacket::DecodeBody() {
    subType = GetU8();
    memberId = GetU32();
    // Sub-types other than 0 and 3 are accepted with the id alone, leaving the other fields
    // untouched.
    if (subType == kJoined) {
        number = GetU16();
        value = GetU8();
        name = ReadString8(UserIdLength);
    } else if (subType == kValue) {
        value = GetU8();
    }
}

void SUpdateGroupMembersPacket::DescribeBody(DescribeLine& line) const {
    line.Number(subType);
    line.Number(memberId);
    if (subType == kJoined) {
        line.Number(number);
        line.Number(value);
        line.Text(name);
    } else if (subType == kValue) {
        line.Number(value);
    }
}
