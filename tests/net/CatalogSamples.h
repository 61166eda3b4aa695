// Filled client objects of the message catalogue: one per sub-type, answer kind and argument
// kind, for the registry test to encode and the test server to read back.
#pragma once

#include <memory>
#include <vector>

#include "net/Packet.h"

std::vector<std::unique_ptr<CPacket>> CatalogClientSamples();

// The form the server is told to expect of a message that does not carry its own (the
// merchant answer's kind, the action's argument kind); -1 for every other message.
int CatalogForm(const CPacket& packet);
