// A change of map with its exits; a name "VideoNNN" plays that transition video first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/Packet.h"

class SFieldMapPacket : public SPacket {
public:
    DECLARE_PACKET(SFieldMapPacket, 46)

    SFieldMapPacket() : SPacket(kType) {}

    struct Exit {
        uint16_t x = 0;
        uint16_t y = 0;
        std::u16string name;
        uint16_t targetX = 0;
        uint16_t targetY = 0;
        uint16_t value = 0;
    };

    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;
    // The number of the transition video the map name asks for, or -1.
    int VideoNumber() const;

    std::u16string mapName;
    std::vector<Exit> exits;
};
