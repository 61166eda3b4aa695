/*
 * Reads a length-prefixed block through a buffer of kMaxBytes, then keeps just the size bytes
 * received.
 */
#include "net/packets/SBouncePacket.h"

DEFINE_PACKET(SBouncePacket, SPacket)

void SBouncePacket::DecodeBody() {
    std::vector<uint8_t> block(kMaxBytes);
    uint32_t size = 0;
    GetBytes16(block.data(), kMaxBytes, &size);
    // After a failed read, bytes stays as it was.
    if (!IsOk()) return;
    bytes.assign(block.begin(), block.begin() + size);
}

void SBouncePacket::DescribeBody(DescribeLine& line) const {
    line.Number(static_cast<uint32_t>(bytes.size()));
    line.Bytes(bytes.data(), bytes.size());
}
