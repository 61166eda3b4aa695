// A second player for the test server beside the one the client's network layer plays: a plain
// blocking connection of its own (binary frames) that greets, takes the key, logs in, answers the
// map check, sends client messages and reads the server's with the client's message classes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/Cipher.h"
#include "net/Frame.h"
#include "net/Packet.h"
#include "net/PacketFactory.h"

namespace testsupport {

class RawPlayer {
public:
    RawPlayer();
    ~RawPlayer();
    RawPlayer(const RawPlayer&) = delete;
    RawPlayer& operator=(const RawPlayer&) = delete;

    // Connects to the test server on loopback, logs in and answers the map check of the map
    // with that checksum; true once the player stands in the world (its place arrived).
    bool Enter(uint16_t port, const std::u16string& id, const std::u16string& password, uint16_t map,
               uint16_t checksum);
    // The character's id from its appearance on entry (0 before).
    uint32_t Id() const { return id_; }
    void Send(CPacket& packet);
    // The first message of that type that arrived (earlier ones are kept for later waits) or
    // arrives within the time; null after it.
    std::unique_ptr<SPacket> Wait(uint8_t type, uint32_t timeoutMs = 5000);
    // Every message read so far and not waited for, in order; forgets them.
    std::vector<std::unique_ptr<SPacket>> TakeAll();
    // Reads what arrives within the time into the kept messages; false when the connection ended.
    bool ReadFor(uint32_t timeoutMs);
    void Close();

private:
    int fd_ = -1;
    Cipher cipher_;
    FrameReader frames_;
    PacketFactory factory_;
    std::vector<std::unique_ptr<SPacket>> kept_;
    uint32_t id_ = 0;
};

}  // namespace testsupport
