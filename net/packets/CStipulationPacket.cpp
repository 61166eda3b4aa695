/*
 * Holds only the packet definition, since the class declares no body methods.
 */
#include "net/packets/CStipulationPacket.h"

DEFINE_PACKET(CStipulationPacket, CPacket)
