/*
 * Decodes one step of a conversation: a head of numbers and a text shared by the accepted
 * sub-codes, then a tail that depends on the sub-code. Accepts is asked before the head is read,
 * so a sub-code it turns down fails the packet. The tail is a choice list, a single value, a ware
 * list or an entry list, and DescribeBody walks the same branches in the same order.
 */
#include "net/packets/SMerchantPacket.h"

#include "net/packets/PacketParts.h"

DEFINE_PACKET(SMerchantPacket, SPacket)

bool SMerchantPacket::Accepts(uint8_t subCode) {
    // One cell for each sub-code: 5 finds a 1 and decodes, 7 finds a 0. The bound is tested first,
    // so 12 and above do not index past the table.
    static constexpr uint8_t kTable[12] = {1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0, 0};
    return subCode < 12 && kTable[subCode] != 0;
}

void SMerchantPacket::DecodeBody() {
    subCode = GetU8();
    if (!Accepts(subCode)) {
        Fail();
        return;
    }
    context = GetU8();
    number = GetU32();
    value1 = GetU8();
    value2 = GetU16();
    value3 = GetU8();
    // These four bytes are neither kept nor described, but text starts only after them.
    Skip(4);
    text = ReadString16(kMaxText);
    // For sub-code 1 argument comes ahead of the choices, for 3 ahead of value; sub-code 4 reads
    // it after value instead.
    if (subCode == 1 || subCode == 3) argument = ReadString8();
    if (subCode == 0 || subCode == 1) {
        const uint8_t n = GetU8();
        // A choice takes at least 3 bytes: the length byte of an empty text and the two of value.
        if (!packetparts::RoomFor(*this, n, 3)) return;
        for (uint8_t i = 0; i < n && IsOk(); ++i) {
            Choice c;
            c.text = ReadString8();
            c.value = GetU16();
            choices.push_back(std::move(c));
        }
    } else if (subCode == 3 || subCode == 2 || subCode == 5 || subCode == 8) {
        value = GetU16();
    } else if (subCode == 4) {
        value = GetU16();
        argument = ReadString8();
        const uint16_t n = GetU16();
        // The smallest ware is 2 bytes of icon, 4 of number and two empty texts of 1 byte each, so
        // 8.
        if (!packetparts::RoomFor(*this, n, 8)) return;
        wares.reserve(n);
        for (uint16_t i = 0; i < n && IsOk(); ++i) {
            Ware w;
            w.icon = GetU16();
            w.number = GetU32();
            w.name = ReadString8();
            w.description = ReadString8();
            wares.push_back(std::move(w));
        }
    } else if (subCode == 6) {
        value = GetU16();
        const uint16_t n = GetU16();
        // The smallest entry is a 4-byte number and an empty text, so 5 bytes.
        if (!packetparts::RoomFor(*this, n, 5)) return;
        entries.reserve(n);
        for (uint16_t i = 0; i < n && IsOk(); ++i) {
            Entry e;
            e.number = GetU32();
            e.text = ReadString8();
            entries.push_back(std::move(e));
        }
    }
}

void SMerchantPacket::DescribeBody(DescribeLine& line) const {
    line.Number(subCode);
    line.Number(context);
    line.Number(number);
    line.Number(value1);
    line.Number(value2);
    line.Number(value3);
    line.Text(text);
    if (subCode == 1 || subCode == 3) line.Text(argument);
    if (subCode == 0 || subCode == 1) {
        line.Number(static_cast<uint32_t>(choices.size()));
        for (const Choice& c : choices) {
            line.Text(c.text);
            line.Number(c.value);
        }
    } else if (subCode == 3 || subCode == 2 || subCode == 5 || subCode == 8) {
        line.Number(value);
    } else if (subCode == 4) {
        line.Number(value);
        line.Text(argument);
        line.Number(static_cast<uint32_t>(wares.size()));
        for (const Ware& w : wares) {
            line.Number(w.icon);
            line.Number(w.number);
            line.Text(w.name);
            line.Text(w.description);
        }
    } else if (subCode == 6) {
        line.Number(value);
        line.Number(static_cast<uint32_t>(entries.size()));
        for (const Entry& e : entries) {
            line.Number(e.number);
            line.Text(e.text);
        }
    }
}
