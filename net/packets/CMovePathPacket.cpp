#include "net/packets/CMovePathPacket.h"

DEFINE_PACKET(CMovePathPacket, CPacket)

void CMovePathPacket::EncodeBody() {
    if (directions.size() > kMaxSteps) {
        Fail();
        return;
    }
    PutU16(startX);
    PutU16(startY);
    PutU8(startValue);
    PutU8(static_cast<uint8_t>(directions.size()));
    for (uint8_t d : directions) PutU8(d);
    PutU16(endX);
    PutU16(endY);
    PutU8(endValue);
}

void CMovePathPacket::DescribeBody(DescribeLine& line) const {
    line.Number(startX);
    line.Number(startY);
    line.Number(startValue);
    line.Number(static_cast<uint32_t>(directions.size()));
    for (uint8_t d : directions) line.Number(d);
    line.Number(endX);
    line.Number(endY);
    line.Number(endValue);
}
