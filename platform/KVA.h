// The network agent library's calls. Nothing on this system needs the agent; the calls keep
// their place in start-up and shutdown and do nothing else.
#pragma once

namespace platform {

int KVAInitialize(int mode, int clientVersion);
int KVATerminate();
// Registered with every version answer: the window to notify, the agent servers, the start.
int KVARegisterCallbackMessage(void* window, unsigned message);
int KVAAddServer(const char* address);
int KVAStart();

}  // namespace platform
