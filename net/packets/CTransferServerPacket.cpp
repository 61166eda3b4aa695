/*
 * Writes the ticket's bytes as they are; EncodeBody puts no length field before them.
 */
#include "net/packets/CTransferServerPacket.h"

DEFINE_PACKET(CTransferServerPacket, CPacket)

void CTransferServerPacket::EncodeBody() { PutBytes(ticket.data(), static_cast<uint32_t>(ticket.size())); }

void CTransferServerPacket::DescribeBody(DescribeLine& line) const { line.Bytes(ticket.data(), ticket.size()); }
