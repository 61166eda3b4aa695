/*
 * Defines a message that keeps CPacket's own body encoding and description.
 */
#include "net/packets/CCancelNewUserPacket.h"

DEFINE_PACKET(CCancelNewUserPacket, CPacket)
