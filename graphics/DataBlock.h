// A bounded view of a sprite record's attached data block: bytes past its end read as absent.
#pragma once

#include <cstdint>

struct DataBlock {
    const uint8_t* data = nullptr;
    int32_t size = 0;

    bool Has(int32_t bytes) const { return data && size >= bytes; }
    // 0 past the end.
    uint8_t Byte(int32_t i) const { return data && i >= 0 && i < size ? data[i] : 0; }
    int8_t Signed(int32_t i) const { return static_cast<int8_t>(Byte(i)); }
    // Little-endian; `fallback` unless both bytes are there.
    uint16_t U16(int32_t i, uint16_t fallback) const {
        return Has(i + 2) ? static_cast<uint16_t>(data[i] | data[i + 1] << 8) : fallback;
    }
};
