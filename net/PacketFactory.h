// The tables of the message classes by type code: one for client messages (filled, for
// completeness and tests) and one for server messages, from which received payloads are made.
// Filled once at start-up, before the socket thread handles data; read without a lock after.
#pragma once

#include <array>
#include <cstdint>

#include "app/LObject.h"
#include "app/Singleton.h"

class SPacket;

class PacketFactory : public Singleton<PacketFactory>, public LObject {
public:
    DECLARE_CLASS_RECORD()

    // Records every message class of net/packets/AllPackets.h under its type code.
    void RegisterAll();
    // A new server message of that type, or null when no server class has the code.
    SPacket* Create(uint8_t code) const;

    void SetClientClass(uint8_t code, const ClassRecord* record) { client_[code] = record; }
    void SetServerClass(uint8_t code, const ClassRecord* record) { server_[code] = record; }
    const ClassRecord* GetClientClass(uint8_t code) const { return client_[code]; }
    const ClassRecord* GetServerClass(uint8_t code) const { return server_[code]; }

private:
    std::array<const ClassRecord*, 256> client_{};
    std::array<const ClassRecord*, 256> server_{};
};
