/*
 * Builds the version message from the application's version and the client's language, and writes
 * a fixed 'A' between the version and the region letter.
 */
#include "net/packets/CVersionPacket.h"

#include "app/Application.h"
#include "app/LanguageMan.h"

DEFINE_PACKET(CVersionPacket, CPacket)

uint8_t CVersionPacket::RegionLetter(int languageIndex) {
    switch (languageIndex) {
    case 1:
        return 'E';
    case 2:
        return 'J';
    case 3:
        return 'T';
    // Index 0, negative and unknown indexes all end up here.
    default:
        return 'K';
    }
}

void CVersionPacket::Set(uint16_t versionNumber, int languageIndex) {
    version = versionNumber;
    region = RegionLetter(languageIndex);
}

void CVersionPacket::SetForThisClient() {
    const LanguageMan* language = LanguageMan::Instance();
    // Without a LanguageMan the index is 1, so the region becomes 'E', not the default 'K'.
    Set(Application::GetVersion(), language ? language->GetLanguage() : 1);
}

void CVersionPacket::EncodeBody() {
    PutU16(version);
    PutU8('A');
    PutU8(region);
}

void CVersionPacket::DescribeBody(DescribeLine& line) const {
    line.Number(version);
    line.Number('A');
    line.Number(region);
}
