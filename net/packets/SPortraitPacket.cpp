/*
 * Supplies the packet definition for a class that reads no body.
 */
#include "net/packets/SPortraitPacket.h"

DEFINE_PACKET(SPortraitPacket, SPacket)
