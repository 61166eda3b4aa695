/*
 * Reads one byte, the message's whole body, and describes it as a number.
 */
#include "net/packets/SChangeWeatherPacket.h"

DEFINE_PACKET(SChangeWeatherPacket, SPacket)

void SChangeWeatherPacket::DecodeBody() {
    weather = GetU8();
}

void SChangeWeatherPacket::DescribeBody(DescribeLine& line) const {
    line.Number(weather);
}
