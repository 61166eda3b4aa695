#include "net/Socket.h"

namespace {

constexpr uint32_t kStopWaitMs = 1000;

}  // namespace

Socket::~Socket() { Stop(kStopWaitMs); }

// No connection is made yet: there is nothing to close or read.
void Socket::Close() {}

void Socket::OnReadable() {}
