/*
 * Writes three fixed fields, then lets the kind decide through TextCount and HasByte whether texts
 * or a byte follow. Both body methods ask these helpers, so encoding and description stay in step.
 */
#include "net/packets/CMerchantPacket.h"

DEFINE_PACKET(CMerchantPacket, CPacket)

int CMerchantPacket::TextCount(uint8_t kind) {
    switch (kind) {
    case 1:
    case 2:
    case 4:
    case 6:
    case 7: return 1;
    case 3: return 2;
    default: return 0;
    }
}

bool CMerchantPacket::HasByte(uint8_t kind) { return kind == 5 || kind == 8 || kind == 9; }

// With the default kind 0xFF neither helper matches, so only the seven bytes of context, number
// and value go out.
void CMerchantPacket::EncodeBody() {
    PutU8(context);
    PutU32(number);
    PutU16(value);
    if (TextCount(kind) >= 1) PutString8(firstText.c_str());
    if (TextCount(kind) == 2) PutString8(secondText.c_str());
    if (HasByte(kind)) PutU8(answer);
}

void CMerchantPacket::DescribeBody(DescribeLine& line) const {
    line.Number(context);
    line.Number(number);
    line.Number(value);
    if (TextCount(kind) >= 1) line.Text(firstText);
    if (TextCount(kind) == 2) line.Text(secondText);
    if (HasByte(kind)) line.Number(answer);
}
