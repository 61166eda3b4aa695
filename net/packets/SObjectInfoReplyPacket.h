// Detailed information about an object: kind 6 a fixed record, kind 11 the blocks its flags
// select; any other kind fails the decode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/Packet.h"
#include "net/packets/PacketParts.h"

class SObjectInfoReplyPacket : public SPacket {
public:
    DECLARE_PACKET(SObjectInfoReplyPacket, 52)

    SObjectInfoReplyPacket() : SPacket(kType) {}
    static constexpr uint8_t kShort = 6;
    static constexpr uint8_t kFull = 11;
    static constexpr uint8_t kNameBlock = 1u << 0;
    static constexpr uint8_t kDataBlock = 1u << 1;
    static constexpr uint8_t kLineBlock = 1u << 2;
    static constexpr uint8_t kEquipmentBlock = 1u << 3;
    static constexpr uint8_t kPairBlock = 1u << 4;
    static constexpr uint8_t kMaxEquipmentSlot = 16;

    struct Line {
        uint8_t a = 0;
        uint8_t b = 0;
        std::u16string text;
    };
    struct Equipment {
        uint8_t slot = 0;
        uint16_t icon = 0;
        // Alpha 255 when any colour byte is not 0, else 0.
        packetparts::Colour colour;
        std::u16string name;
    };
    struct Pair {
        std::u16string first;
        std::u16string second;
    };

    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t kind = 0;
    uint32_t objectId = 0;
    uint8_t flags = 0;
    // Kind 6.
    uint16_t shortValue = 0;
    uint8_t shortByte = 0;
    uint32_t shortNumber = 0;
    uint8_t shortLast = 0;
    // Yes/no values: not 0 is yes.
    uint8_t firstAnswer = 0;
    uint8_t secondAnswer = 0;
    // Kind 11.
    std::u16string name;
    uint8_t nameByte1 = 0;
    uint8_t nameByte2 = 0;
    uint32_t switches = 0;
    std::vector<uint8_t> data;
    std::vector<Line> lines;
    std::vector<Equipment> equipment;
    std::vector<Pair> pairs;

private:
    void DecodeFull();
};
