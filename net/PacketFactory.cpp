#include "net/PacketFactory.h"

DEFINE_CLASS_RECORD(PacketFactory, LObject)
