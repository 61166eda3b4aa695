/*
 * Writes the user id, then the password; the description calls Secret() for the password.
 */
#include "net/packets/CLoginPacket.h"

DEFINE_PACKET(CLoginPacket, CPacket)

void CLoginPacket::EncodeBody() {
    PutString8(userId.c_str());
    PutString8(password.c_str());
}

void CLoginPacket::DescribeBody(DescribeLine& line) const {
    line.Text(userId);
    line.Secret();
}
