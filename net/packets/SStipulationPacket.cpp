#include "net/packets/SStipulationPacket.h"

DEFINE_PACKET(SStipulationPacket, SPacket)

void SStipulationPacket::DecodeBody() {
    subType = GetU8();
    if (subType == kChecksum) {
        crc = GetU32();
    } else if (subType == kText) {
        std::vector<uint8_t> block(kMaxBlock);
        uint32_t size = 0;
        GetCompressed(block.data(), kMaxBlock, &size);
        if (!IsOk()) return;
        Decoder inner;
        inner.Attach(block.data(), static_cast<int32_t>(size));
        std::vector<char16_t> chars(kMaxText + 1);
        uint32_t count = 0;
        inner.GetCString(chars.data(), kMaxText, &count);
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
