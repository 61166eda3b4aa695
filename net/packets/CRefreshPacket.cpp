/*
 * Holds only the packet definition; the header's EncodeBody writes nothing.
 */
#include "net/packets/CRefreshPacket.h"

DEFINE_PACKET(CRefreshPacket, CPacket)
