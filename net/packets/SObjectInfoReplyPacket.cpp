/*
 * Decodes and describes a reply about one object, whose body takes one of two shapes. The kind
 * byte picks either a fixed record or a run of optional blocks, and the flag byte says which
 * blocks are there. The blocks carry no markers of their own, so DecodeFull has to test the bits
 * in the order the blocks are sent, lowest bit first, and DescribeBody repeats that order.
 */
#include "net/packets/SObjectInfoReplyPacket.h"

DEFINE_PACKET(SObjectInfoReplyPacket, SPacket)

void SObjectInfoReplyPacket::DecodeBody() {
    kind = GetU8();
    objectId = GetU32();
    flags = GetU8();
    // The flag byte is read for both kinds, but it selects nothing in the short record.
    if (kind == kShort) {
        shortValue = GetU16();
        shortByte = GetU8();
        shortNumber = GetU32();
        shortLast = GetU8();
        firstAnswer = GetU8();
        secondAnswer = GetU8();
    } else if (kind == kFull) {
        DecodeFull();
    } else {
        Fail();
    }
}

void SObjectInfoReplyPacket::DecodeFull() {
    if (flags & kNameBlock) {
        name = ReadString8();
        nameByte1 = GetU8();
        nameByte2 = GetU8();
        switches = GetU32();
    }
    if (flags & kDataBlock) {
        const uint16_t n = GetU16();
        if (!packetparts::RoomFor(*this, n, 1)) return;
        data.resize(n);
        GetBytes(data.data(), n);
    }
    if (flags & kLineBlock) {
        const uint8_t n = GetU8();
        // Three bytes is the smallest line: two single bytes and the length byte of an empty text.
        if (!packetparts::RoomFor(*this, n, 3)) return;
        // A failed read ends the loop, though the entry in progress is still appended.
        for (uint8_t i = 0; i < n && IsOk(); ++i) {
            Line l;
            l.a = GetU8();
            l.b = GetU8();
            l.text = ReadString8();
            lines.push_back(std::move(l));
        }
    }
    if (flags & kEquipmentBlock) {
        const uint8_t n = GetU8();
        // Seven is the least an entry takes: slot 1, icon 2, colour 3, and 1 for an empty name.
        if (!packetparts::RoomFor(*this, n, 7)) return;
        for (uint8_t i = 0; i < n && IsOk(); ++i) {
            Equipment e;
            e.slot = GetU8();
            // Slots 0 to 16 pass; 17 fails the whole packet, while entries read before it stay in
            // the vector.
            if (e.slot > kMaxEquipmentSlot) {
                Fail();
                return;
            }
            e.icon = GetU16();
            e.colour.Read(*this);
            // Alpha is derived from the three colour bytes: 0,0,0 gives 0, and 0,0,1 gives 255.
            e.colour.alpha = (e.colour.red || e.colour.green || e.colour.blue) ? 255 : 0;
            e.name = ReadString8();
            equipment.push_back(std::move(e));
        }
    }
    if (flags & kPairBlock) {
        const uint8_t n = GetU8();
        if (!packetparts::RoomFor(*this, n, 2)) return;
        for (uint8_t i = 0; i < n && IsOk(); ++i) {
            Pair p;
            p.first = ReadString8();
            p.second = ReadString8();
            pairs.push_back(std::move(p));
        }
    }
}

void SObjectInfoReplyPacket::DescribeBody(DescribeLine& line) const {
    line.Number(kind);
    line.Number(objectId);
    line.Number(flags);
    if (kind == kShort) {
        line.Number(shortValue);
        line.Number(shortByte);
        line.Number(shortNumber);
        line.Number(shortLast);
        line.Number(firstAnswer);
        line.Number(secondAnswer);
        return;
    }
    if (flags & kNameBlock) {
        line.Text(name);
        line.Number(nameByte1);
        line.Number(nameByte2);
        line.Number(switches);
    }
    if (flags & kDataBlock) {
        line.Number(static_cast<uint32_t>(data.size()));
        line.Bytes(data.data(), data.size());
    }
    if (flags & kLineBlock) {
        // The count comes from the vector, so a list cut short shows the entries it really holds.
        line.Number(static_cast<uint32_t>(lines.size()));
        for (const Line& l : lines) {
            line.Number(l.a);
            line.Number(l.b);
            line.Text(l.text);
        }
    }
    if (flags & kEquipmentBlock) {
        line.Number(static_cast<uint32_t>(equipment.size()));
        for (const Equipment& e : equipment) {
            line.Number(e.slot);
            line.Number(e.icon);
            e.colour.Describe(line);
            line.Text(e.name);
        }
    }
    if (flags & kPairBlock) {
        line.Number(static_cast<uint32_t>(pairs.size()));
        for (const Pair& p : pairs) {
            line.Text(p.first);
            line.Text(p.second);
        }
    }
}
