// The server's side of the game's message catalogue (maps and movement, world objects, items,
// trade, chat and community, actions, scripts and the board): strict readers of the client's
// messages and a sample of every server message, sub-type and kind. Written from the wire
// layouts, apart from the client's classes.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/testserver/lib/Messages.h"
#include "tools/testserver/lib/Wire.h"

namespace testserver {

// The name of a catalogue client message type, or null.
const char* CatalogClientName(uint8_t type);

// Reads the body of a catalogue client message into out. Two messages do not carry their own
// form: the merchant answer's kind and the action's argument kind. With form >= 0 the server
// holds the client to that form; with -1 it accepts the first form that reads the message
// exactly.
void ReadCatalogClient(uint8_t type, WireIn& in, int form, int language, ClientMessage* out);

// One sample or more of every catalogue server message: every sub-type and kind, lists of two,
// texts at and below their limits, optional blocks on and off.
std::vector<ServerMessage> CatalogServerSamples();

}  // namespace testserver
