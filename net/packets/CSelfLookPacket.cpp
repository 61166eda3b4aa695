/*
 * Holds only the packet definition; the header's EncodeBody is empty.
 */
#include "net/packets/CSelfLookPacket.h"

DEFINE_PACKET(CSelfLookPacket, CPacket)
