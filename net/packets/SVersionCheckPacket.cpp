/*
 * Decodes a reply whose first byte selects one of three layouts, and describes it through a
 * matching switch. Each layout ends with the same list of agent servers, read after the switch. A
 * list is a count byte followed by that many strings.
 */
#include "net/packets/SVersionCheckPacket.h"

DEFINE_PACKET(SVersionCheckPacket, SPacket)

namespace {

void DescribeList(DescribeLine& line, const std::vector<std::u16string>& list) {
    line.Number(static_cast<uint32_t>(list.size()));
    for (const std::u16string& text : list) line.Text(text);
}

}  // namespace

void SVersionCheckPacket::DecodeBody() {
    const auto readList = [this](std::vector<std::u16string>& list) {
        const uint8_t n = GetU8();
        // IsOk ends the loop after a failed read, so a count of 200 in a short body does not add
        // 200 entries.
        for (uint8_t i = 0; i < n && IsOk(); ++i) list.push_back(ReadString8());
    };
    result = GetU8();
    switch (result) {
    case kGoOn:
        listCrc = GetU32();
        tableMode = GetU8();
        keyLength = GetU8();
        GetBytes(key, keyLength);
        // The length is one byte, so the terminator lands at index 255 at the furthest, within the
        // 256-byte array. After a failed read the key becomes an empty string.
        key[IsOk() ? keyLength : 0] = 0;
        break;
    case kNewVersion:
        message = ReadString8();
        readList(firstLinks);
        readList(secondLinks);
        break;
    case kPatch:
        patchVersion = GetU16();
        readList(patchFiles);
        break;
    default:
        Fail();
        return;
    }
    readList(agentServers);
}

void SVersionCheckPacket::DescribeBody(DescribeLine& line) const {
    line.Number(result);
    switch (result) {
    case kGoOn:
        line.Number(listCrc);
        line.Number(tableMode);
        line.Number(keyLength);
        line.Bytes(key, keyLength);
        break;
    case kNewVersion:
        line.Text(message);
        DescribeList(line, firstLinks);
        DescribeList(line, secondLinks);
        break;
    case kPatch:
        line.Number(patchVersion);
        DescribeList(line, patchFiles);
        break;
    default:
        return;
    }
    DescribeList(line, agentServers);
}
