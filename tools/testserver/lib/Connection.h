// The server's record of a client connection and of the session a ticket carries from one
// connection to the next; shared by the server's source files (the areas of handlers among them).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "net/Armour.h"
#include "net/Cipher.h"
#include "net/Frame.h"
#include "tools/testserver/lib/TestServer.h"

namespace testserver {

struct TestServer::Session {
    std::vector<uint8_t> key;
    uint8_t mode = 0;
    std::u16string account;
    std::u16string pendingId;
    bool keyed = false;
    // The map check was asked and not yet answered; the player stands in the world.
    bool mapCheckAsked = false;
    bool inWorld = false;
    // The world was entered and the character's possessions go out once its map is accepted.
    bool possessionsDue = false;
    // The world's metadata list went out (once per session).
    bool worldMetaSent = false;
    // A move through an exit was sent: the map, column and row the client answers with.
    bool fieldMapSent = false;
    std::array<uint16_t, 3> fieldMap{};
    // The script runs sent: name, id (an end takes its run out).
    std::set<std::pair<std::u16string, uint32_t>> scriptRuns;
};

struct TestServer::Connection {
    int id = 0;
    int fd = -1;
    bool anything = false;
    bool tagged = false;
    // A new key was given: enciphered sends wait for the client's next payload.
    bool awaitingKeyAck = false;
    bool badSent = false;
    std::vector<std::vector<uint8_t>> heldBack;
    std::vector<std::string> heldBackLog;
    FrameReader frames;
    ArmourReader armourIn;
    ArmourWriter armourOut;
    Cipher cipher;
    std::shared_ptr<Session> session = std::make_shared<Session>();
};

}  // namespace testserver
