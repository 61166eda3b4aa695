// The network agent library's two calls. Nothing on this system needs the agent; the calls keep
// their place in start-up and shutdown and do nothing else.
#pragma once

namespace platform {

int KVAInitialize(int mode, int clientVersion);
int KVATerminate();

}  // namespace platform
