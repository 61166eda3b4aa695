/*
 * Each call ignores its arguments, changes no state and returns 0.
 */
#include "platform/KVA.h"

namespace platform {

int KVAInitialize(int, int) { return 0; }
int KVATerminate() { return 0; }
int KVARegisterCallbackMessage(void*, unsigned) { return 0; }
int KVAAddServer(const char*) { return 0; }
int KVAStart() { return 0; }

}  // namespace platform
