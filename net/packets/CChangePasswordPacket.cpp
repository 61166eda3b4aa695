/*
 * Writes the user id, then the old and new passwords.
 */
#include "net/packets/CChangePasswordPacket.h"

DEFINE_PACKET(CChangePasswordPacket, CPacket)

void CChangePasswordPacket::EncodeBody() {
    PutString8(userId.c_str());
    PutString8(oldPassword.c_str());
    PutString8(newPassword.c_str());
}

void CChangePasswordPacket::DescribeBody(DescribeLine& line) const {
    line.Text(userId);
    // Secret() is given no value, so neither password reaches the described line.
    line.Secret();
    line.Secret();
}
