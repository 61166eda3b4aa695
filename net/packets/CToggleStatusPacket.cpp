/*
 * Writes a 0, the option count and each option code: options 4 and 9 give 0, 2, 4, 9.
 */
#include "net/packets/CToggleStatusPacket.h"

DEFINE_PACKET(CToggleStatusPacket, CPacket)

void CToggleStatusPacket::EncodeBody() {
    // 255 is the largest count its byte can hold.
    if (options.size() > 255) return Fail();
    PutU8(0);
    PutU8(static_cast<uint8_t>(options.size()));
    for (uint8_t o : options) PutU8(o);
}

void CToggleStatusPacket::DescribeBody(DescribeLine& line) const {
    line.Number(0);
    line.Number(static_cast<uint32_t>(options.size()));
    for (uint8_t o : options) line.Number(o);
}
