/*
 * Writes a u16 length and then the block's bytes.
 */
#include "net/packets/CPortraitPacket.h"

DEFINE_PACKET(CPortraitPacket, CPacket)

void CPortraitPacket::EncodeBody() {
    // The length must fit a u16: 65535 bytes pass, while 65536 would be cut to 0.
    if (bytes.size() > 0xFFFF) {
        Fail();
        return;
    }
    PutU16(static_cast<uint16_t>(bytes.size()));
    PutBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

void CPortraitPacket::DescribeBody(DescribeLine& line) const {
    line.Number(static_cast<uint32_t>(bytes.size()));
    line.Bytes(bytes.data(), bytes.size());
}
