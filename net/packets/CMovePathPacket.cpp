/*
 * Holds only the packet definition; the header's body methods hand over to packetparts::Path.
 */
#include "net/packets/CMovePathPacket.h"

DEFINE_PACKET(CMovePathPacket, CPacket)
