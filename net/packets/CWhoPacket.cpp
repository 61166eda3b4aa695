/*
 * Holds just the packet's definition macro, since the body is empty.
 */
#include "net/packets/CWhoPacket.h"

DEFINE_PACKET(CWhoPacket, CPacket)
