/*
 * Decodes member lists and single changes to them. DecodeBody reads the sub-type and one leading
 * byte, Form turns these into a layout, and ReadMembers or a single read fills the fields.
 * DescribeBody asks Form again, so reading and describing follow the same choice.
 */
#include "net/packets/SMemberListPacket.h"

#include "net/packets/PacketParts.h"

DEFINE_PACKET(SMemberListPacket, SPacket)

namespace {
// Inside the class the method Form hides this enum's name, so the members use the enumerators and
// a plain int.
enum Form { kNothing, kStates, kJobs, kName, kValue };
}  // namespace

// Needs subType and operation to be set first. Sub-type 1 with operation 2 gives kName, sub-type 2
// with operation 1 gives kJobs; an operation not listed gives kNothing.
int SMemberListPacket::Form() const {
    switch (subType) {
    case 0: return kStates;
    case 1:
        if (operation == 0) return kStates;
        if (operation >= 1 && operation <= 3) return kName;
        return operation == 4 ? kValue : kNothing;
    case 2:
        if (operation == 0) return kValue;
        return operation == 1 ? kJobs : kNothing;
    default: return kNothing;
    }
}

void SMemberListPacket::ReadMembers(bool withJob) {
    const uint8_t n = GetU8();
    // The smallest member is an empty name's length byte and the state, plus the job if there is
    // one.
    if (!packetparts::RoomFor(*this, n, withJob ? 3 : 2)) return;
    for (uint8_t i = 0; i < n && IsOk(); ++i) {
        Member m;
        m.name = ReadString8(kMaxName);
        m.state = GetU8();
        if (withJob) m.job = GetU8();
        members.push_back(std::move(m));
    }
}

void SMemberListPacket::DecodeBody() {
    subType = GetU8();
    if (subType > 2) return;
    // The friend list leads with a value; the other two with an operation.
    if (subType == 0) {
        value = GetU8();
    } else {
        operation = GetU8();
    }
    switch (Form()) {
    case kStates: ReadMembers(false); break;
    case kJobs: ReadMembers(true); break;
    case kName: name = ReadString8(kMaxName); break;
    case kValue: value = GetU8(); break;
    default: break;
    }
}

void SMemberListPacket::DescribeBody(DescribeLine& line) const {
    line.Number(subType);
    if (subType > 2) return;
    line.Number(subType == 0 ? value : operation);
    const int form = Form();
    if (form == kStates || form == kJobs) {
        line.Number(static_cast<uint32_t>(members.size()));
        for (const Member& m : members) {
            line.Text(m.name);
            line.Number(m.state);
            if (form == kJobs) line.Number(m.job);
        }
    } else if (form == kName) {
        line.Text(name);
    } else if (form == kValue) {
        line.Number(value);
    }
}
