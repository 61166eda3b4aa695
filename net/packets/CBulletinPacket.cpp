/*
 * Writes subType and, for sub-type 6 alone, the value and three texts of a post.
 */
#include "net/packets/CBulletinPacket.h"

DEFINE_PACKET(CBulletinPacket, CPacket)

void CBulletinPacket::EncodeBody() {
    PutU8(subType);
    if (subType == 6) {
        PutU16(value);
        PutString8(title.c_str());
        PutString8(author.c_str());
        // The body goes through PutString16, unlike the shorter title and author.
        PutString16(body.c_str());
    }
}

void CBulletinPacket::DescribeBody(DescribeLine& line) const {
    line.Number(subType);
    if (subType == 6) {
        line.Number(value);
        line.Text(title);
        line.Text(author);
        line.Text(body);
    }
}
