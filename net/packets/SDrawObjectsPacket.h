// Objects that come into view, each with the fields of its kind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/Packet.h"

class SDrawObjectsPacket : public SPacket {
public:
    DECLARE_PACKET(SDrawObjectsPacket, 7)

    SDrawObjectsPacket() : SPacket(kType) {}
    static constexpr uint8_t kGroundItem = 3;
    static constexpr uint8_t kKind13 = 13;
    static constexpr uint8_t kMultiState = 14;
    // Kinds 1, 2 and 4 are monsters.
    static bool IsMonster(uint8_t kind) { return kind == 1 || kind == 2 || kind == 4; }

    struct Object {
        uint16_t x = 0;
        uint16_t y = 0;
        uint8_t kind = 0;
        uint32_t id = 0;
        // A monster's or multi-state object's image number.
        uint16_t number = 0;
        // Monsters and kind 13: the colour; kind 3: the first three of its five values.
        uint8_t colour[3] = {};
        uint8_t values[2] = {};
        uint16_t monsterValue = 0;
        uint32_t flags = 0;
        uint8_t tint[3] = {};
        uint8_t flagByte = 0;
        uint16_t flagNumber = 0;
        std::u16string name;
        uint8_t state = 0;
    };

    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    std::vector<Object> objects;
};
