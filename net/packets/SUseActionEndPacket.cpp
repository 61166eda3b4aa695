/*
 * Supplies the packet definition for a class that reads no body.
 */
#include "net/packets/SUseActionEndPacket.h"

DEFINE_PACKET(SUseActionEndPacket, SPacket)
