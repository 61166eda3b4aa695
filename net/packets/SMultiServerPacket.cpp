/*
 * Inflates the body into a block, decodes the servers from it with a second decoder and keeps the
 * bytes used. The second decoder has its own error state, so DecodeBody passes its failure on to
 * the packet with Fail.
 */
#include "net/packets/SMultiServerPacket.h"

DEFINE_PACKET(SMultiServerPacket, SPacket)

namespace {

// Takes up to 255 characters; the length comes from count, not from a terminator.
std::u16string ReadText(Decoder& in) {
    char16_t text[256];
    uint32_t count = 0;
    in.GetString8(text, 255, &count);
    return std::u16string(text, count);
}

}  // namespace

void SMultiServerPacket::DecodeBody() {
    // The whole maximum is set aside first, since the inflated size is known only after
    // GetCompressed.
    std::vector<uint8_t> block(kMaxList);
    uint32_t size = 0;
    GetCompressed(block.data(), kMaxList, &size);
    if (!IsOk()) return;
    Decoder list;
    list.Attach(block.data(), static_cast<int32_t>(size));
    const uint8_t n = list.GetU8();
    for (uint8_t i = 0; i < n && list.IsOk(); ++i) {
        Server server;
        server.id = list.GetU8();
        server.address = list.GetU32();
        server.port = list.GetU16();
        server.attribute = list.GetU8();
        server.name = ReadText(list);
        server.firstText = ReadText(list);
        server.secondText = ReadText(list);
        servers.push_back(std::move(server));
    }
    // On failure servers may already hold the entries read so far, while listBytes is not filled.
    if (!list.Finish()) {
        Fail();
        return;
    }
    listBytes.assign(block.begin(), block.begin() + size);
}

void SMultiServerPacket::DescribeBody(DescribeLine& line) const {
    line.BeginBlock();
    line.Number(static_cast<uint32_t>(servers.size()));
    for (const Server& server : servers) {
        line.Number(server.id);
        line.Number(server.address);
        line.Number(server.port);
        line.Number(server.attribute);
        line.Text(server.name);
        line.Text(server.firstText);
        line.Text(server.secondText);
    }
    line.EndBlock();
}
