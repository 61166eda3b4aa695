/*
 * Holds the packet definition alone; the class declares no body methods.
 */
#include "net/packets/CQuitPacket.h"

DEFINE_PACKET(CQuitPacket, CPacket)
