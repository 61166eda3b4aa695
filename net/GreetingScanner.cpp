/*
 * Finds the greeting's framing letter with a small state machine, one byte at a time, and queues
 * the client's answer on the socket.
 */
#include "net/GreetingScanner.h"

#include "net/Socket.h"
#include "net/packets/CVersionPacket.h"

namespace {

constexpr uint8_t kEscape = 27;

}  // namespace

GreetingScanner::Framing GreetingScanner::Scan(const uint8_t* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const uint8_t b = bytes[i];
        switch (state_) {
        case 0:
            if (b == kEscape) state_ = 1;
            break;
        case 1:
            // Any other byte drops the match, and the scan waits for a new ESC.
            state_ = b == 'S' ? 2 : b == 'C' ? 3 : 0;
            break;
        default: {
            // The value of this byte does not matter, only that it came.
            const Framing framing = state_ == 2 ? Framing::Text : Framing::Binary;
            state_ = 0;
            return framing;
        }
        }
    }
    return Framing::None;
}

void SendHello(GreetingScanner::Framing framing, const std::function<void()>& beforeVersion,
               const std::function<void()>& beforeTag) {
    Socket* socket = Socket::Instance();
    if (!socket || framing == GreetingScanner::Framing::None) return;
    // The mode changes and the tag are queued to the socket thread in this order, so the tag
    // already goes out in the chosen framing.
    socket->SetRawMode(false);
    socket->SetTextMode(framing == GreetingScanner::Framing::Text);
    socket->Flush();
    if (beforeTag) beforeTag();
    static constexpr uint8_t kTag[] = {'P', 'e', 'l', 'n', 'o'};
    socket->SendBytes(kTag, sizeof kTag);
    if (beforeVersion) beforeVersion();
    (new CVersionPacket())->Send();
}
