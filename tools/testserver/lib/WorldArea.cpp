// The game world's messages: each area of the world adds its rows here (or a table of its own,
// gathered in the server's constructor) and its handlers in a file of its own.
#include "tools/testserver/lib/Connection.h"

namespace testserver {

std::vector<TestServer::HandlerRow> TestServer::WorldArea() { return {}; }

}  // namespace testserver
