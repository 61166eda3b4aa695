#include "platform/KVA.h"

namespace platform {

int KVAInitialize(int, int) { return 0; }
int KVATerminate() { return 0; }

}  // namespace platform
