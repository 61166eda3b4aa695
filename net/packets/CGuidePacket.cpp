/*
 * Writes a single value byte as the body and describes it.
 */
#include "net/packets/CGuidePacket.h"

DEFINE_PACKET(CGuidePacket, CPacket)

void CGuidePacket::EncodeBody() {
    PutU8(value);
}

void CGuidePacket::DescribeBody(DescribeLine& line) const {
    line.Number(value);
}
