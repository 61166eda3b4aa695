// Creates an account.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/Packet.h"

class CNewUserPacket : public CPacket {
public:
    DECLARE_PACKET(CNewUserPacket, 2)

    CNewUserPacket();
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    std::u16string userId;
    std::u16string password;
    // Languages 2 and 3 send two detail texts and the ISP code, the others the club-service
    // account name. Taken from the running client at construction.
    int languageIndex = 1;
    std::u16string firstDetail;
    std::u16string secondDetail;
    uint8_t ispCode = 0;
    std::u16string clubAccount;
};
