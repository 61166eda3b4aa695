#include "net/packets/SStipulationPacket.h"

#include <algorithm>

DEFINE_PACKET(SStipulationPacket, SPacket)

void SStipulationPacket::DecodeBody() {
    subType = GetU8();
    if (subType == kChecksum) {
        crc = GetU32();
    } else if (subType == kText) {
        // Buffers of the message's own size: a worst-case block zero-filled per message cost
        // more than the rest of the decode.
        std::vector<uint8_t> block;
        GetCompressed(block, kMaxBlock);
        if (!IsOk()) return;
        Decoder inner;
        inner.Attach(block.data(), static_cast<int32_t>(block.size()));
        // The text before the terminator has at most one character per byte.
        const int32_t room = static_cast<int32_t>(std::min<size_t>(kMaxText, block.size()));
        std::vector<char16_t> chars(static_cast<size_t>(room) + 1);
        uint32_t count = 0;
        inner.GetCString(chars.data(), room, &count);
        if (!inner.Finish()) {
            Fail();
            return;
        }
        text.assign(chars.data(), count);
    } else {
        Fail();
    }
}

void SStipulationPacket::DescribeBody(DescribeLine& line) const {
    line.Number(subType);
    if (subType == kChecksum) {
        line.Number(crc);
    } else if (subType == kText) {
        line.BeginBlock();
        line.Text(text);
        line.EndBlock();
    }
}
