#include "net/packets/SMovePathPacket.h"

DEFINE_PACKET(SMovePathPacket, SPacket)

void SMovePathPacket::DecodeBody() {
    objectId = GetU32();
    startX = GetU16();
    startY = GetU16();
    startValue = GetU8();
    const uint8_t n = GetU8();
    if (n > kMaxSteps) {
        Fail();
        return;
    }
    for (uint8_t i = 0; i < n && IsOk(); ++i) directions.push_back(GetU8());
    endX = GetU16();
    endY = GetU16();
    endValue = GetU8();
}

void SMovePathPacket::DescribeBody(DescribeLine& line) const {
    line.Number(objectId);
    line.Number(startX);
    line.Number(startY);
    line.Number(startValue);
    line.Number(static_cast<uint32_t>(directions.size()));
    for (uint8_t d : directions) line.Number(d);
    line.Number(endX);
    line.Number(endY);
    line.Number(endValue);
}
