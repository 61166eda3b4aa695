// The tables of the packet classes by message type.
#pragma once

#include "app/LObject.h"
#include "app/Singleton.h"

class PacketFactory : public Singleton<PacketFactory>, public LObject {
public:
    DECLARE_CLASS_RECORD()
    // Records every packet class under its message type.
    void RegisterAll() {}
};
