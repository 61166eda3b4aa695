// The bytes a client message encodes to (empty when it refuses), into a buffer of `capacity`.
#pragma once

#include <cstdint>
#include <vector>

#include "net/Packet.h"

namespace nettest {

inline std::vector<uint8_t> Encoded(CPacket& packet, uint32_t capacity = 10000) {
    std::vector<uint8_t> buffer(capacity);
    uint32_t length = capacity;
    if (!packet.Encode(buffer.data(), &length)) return {};
    buffer.resize(length);
    return buffer;
}

}  // namespace nettest
