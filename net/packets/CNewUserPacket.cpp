/*
 * Encodes an account creation whose tail depends on the language, which the constructor reads from
 * the running client together with the ISP code. Both body methods ask SendsDetails, so they
 * choose the same tail.
 */
#include "net/packets/CNewUserPacket.h"

#include "app/LanguageMan.h"
#include "app/RegistryConfig.h"

DEFINE_PACKET(CNewUserPacket, CPacket)

namespace {

bool SendsDetails(int languageIndex) { return languageIndex == 2 || languageIndex == 3; }

}  // namespace

CNewUserPacket::CNewUserPacket() : CPacket(kType) {
    // Without an instance the header's default stays: language 1, which sends the club account and
    // not the details.
    if (const LanguageMan* language = LanguageMan::Instance()) languageIndex = language->GetLanguage();
    if (const Config* config = Config::Instance()) ispCode = config->GetIspCode();
}

void CNewUserPacket::EncodeBody() {
    PutString8(userId.c_str());
    PutString8(password.c_str());
    if (SendsDetails(languageIndex)) {
        PutString8(firstDetail.c_str());
        PutString8(secondDetail.c_str());
        PutU8(ispCode);
    } else {
        PutString8(clubAccount.c_str());
    }
}

void CNewUserPacket::DescribeBody(DescribeLine& line) const {
    line.Text(userId);
    line.Secret();
    if (SendsDetails(languageIndex)) {
        line.Text(firstDetail);
        line.Text(secondDetail);
        line.Number(ispCode);
    } else {
        line.Text(clubAccount);
    }
}
