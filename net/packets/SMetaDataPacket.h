// The server's metadata list, or one metadata blob.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/Packet.h"

class SMetaDataPacket : public SPacket {
public:
    DECLARE_PACKET(SMetaDataPacket, 24)

    SMetaDataPacket() : SPacket(kType) {}
    static constexpr uint8_t kList = 0;
    static constexpr uint8_t kBlob = 1;
    static constexpr uint32_t kMaxBlob = 65535;

    struct Entry {
        std::u16string name;
        uint32_t crc = 0;
    };

    ~SMetaDataPacket() override;
    void DecodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    // kBlob: the handler takes the block over (delete[] when done); null once taken.
    uint8_t* TakeBlob(uint32_t* size);

    uint8_t subType = 0;
    uint8_t second = 0;
    std::vector<Entry> entries;
    std::u16string name;
    uint32_t crc = 0;

private:
    uint8_t* blob_ = nullptr;
    uint32_t blobSize_ = 0;
};
