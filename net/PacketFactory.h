// The tables of the packet classes by message type.
// A stand-in until the packet factory is built: it has the service's place in the start-up and
// shutdown order and nothing more.
#pragma once

#include "app/LObject.h"
#include "app/Singleton.h"

class PacketFactory : public Singleton<PacketFactory>, public LObject {
public:
    DECLARE_CLASS_RECORD()
    // Records every packet class under its message type.
    void RegisterAll() {}
};
