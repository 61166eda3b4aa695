/*
 * Writes the step as a one-byte body and describes it.
 */
#include "net/packets/CBrowserPacket.h"

DEFINE_PACKET(CBrowserPacket, CPacket)

void CBrowserPacket::EncodeBody() { PutU8(step); }

void CBrowserPacket::DescribeBody(DescribeLine& line) const { line.Number(step); }
