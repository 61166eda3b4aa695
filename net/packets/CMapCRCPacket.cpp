/*
 * Writes the map number and then its checksum, each as a u16, four bytes.
 */
#include "net/packets/CMapCRCPacket.h"

DEFINE_PACKET(CMapCRCPacket, CPacket)

void CMapCRCPacket::EncodeBody() {
    PutU16(mapNumber);
    PutU16(checksum);
}

void CMapCRCPacket::DescribeBody(DescribeLine& line) const {
    line.Number(mapNumber);
    line.Number(checksum);
}
