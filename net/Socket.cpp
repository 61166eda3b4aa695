#include "net/Socket.h"

#include "net/Packet.h"

namespace {

constexpr uint32_t kStopWaitMs = 1000;

}  // namespace

Socket::~Socket() { Stop(kStopWaitMs); }

void Socket::Close() {}
void Socket::OnReadable() {}
void Socket::SendPacket(CPacket* packet) {
    if (packet->IsAutoDelete()) delete packet;
}
void Socket::SendBytes(const uint8_t*, size_t) {}
void Socket::SetRawMode(bool) {}
void Socket::SetTextMode(bool) {}
