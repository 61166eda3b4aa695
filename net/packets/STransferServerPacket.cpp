/*
 * Decodes and describes the address, port and ticket for a change of server.
 */
#include "net/packets/STransferServerPacket.h"

DEFINE_PACKET(STransferServerPacket, SPacket)

void STransferServerPacket::DecodeBody() {
    address = GetU32();
    port = GetU16();
    const uint8_t n = GetU8();
    // The length is checked before the resize; a length of 0 gives an empty ticket.
    if (!IsOk() || GetRemaining() < n) {
        Fail();
        return;
    }
    ticket.resize(n);
    GetBytes(ticket.data(), n);
}

void STransferServerPacket::DescribeBody(DescribeLine& line) const {
    line.Number(address);
    line.Number(port);
    line.Number(static_cast<uint32_t>(ticket.size()));
    line.Bytes(ticket.data(), ticket.size());
}
