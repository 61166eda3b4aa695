// One echo to a server with a time limit, for the server pinger: an ICMP echo through the
// unprivileged ping socket where the system allows it, else through a raw socket where the
// process may open one, else the time of a TCP connect to the server's port (a refused connect
// answers as an echo reply would). Every form ends within its limit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

class StopSignal;

enum class EchoForm { PingSocket, RawSocket, TcpConnect };

// The first form this process can open (probed once).
EchoForm AvailableEchoForm();

// One echo of the payload to the address word (first octet in the lowest byte) in the given
// form; true with the round-trip time in whole milliseconds of the monotonic clock when an
// answer came within limitMs.
bool EchoWith(EchoForm form, uint32_t address, uint16_t port, const uint8_t* payload, size_t n, uint32_t limitMs,
              uint32_t* ms);
// A time no answer gives.
constexpr uint32_t kNoEcho = 0xFFFFFFFFu;
struct EchoTarget {
    uint32_t address = 0;
    uint16_t port = 0;
};
// One echo to each of count targets at once from the calling thread, every socket in one poll,
// until each answered, limitMs passed or stop (may be null) was set. times[i] receives target
// i's time when it answered and is left as it was otherwise. False when the stop ended it.
bool EchoRound(EchoForm form, const EchoTarget* targets, size_t count, const uint8_t* payload, size_t n,
               uint32_t limitMs, const StopSignal* stop, uint32_t* times);
// The same in the available form.
bool Echo(uint32_t address, uint16_t port, const uint8_t* payload, size_t n, uint32_t limitMs, uint32_t* ms);

}  // namespace platform
