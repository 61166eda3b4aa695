/*
 * Reads the hour byte, then the minute byte, and describes them in that order.
 */
#include "net/packets/SChangeHourPacket.h"

DEFINE_PACKET(SChangeHourPacket, SPacket)

void SChangeHourPacket::DecodeBody() {
    hour = GetU8();
    minute = GetU8();
}

void SChangeHourPacket::DescribeBody(DescribeLine& line) const {
    line.Number(hour);
    line.Number(minute);
}
