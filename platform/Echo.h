// One echo to a server with a time limit, for the server pinger: an ICMP echo through the
// unprivileged ping socket where the system allows it, else through a raw socket where the
// process may open one, else the time of a TCP connect to the server's port (a refused connect
// answers as an echo reply would). Every form ends within its limit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

enum class EchoForm { PingSocket, RawSocket, TcpConnect };

// The first form this process can open (probed once).
EchoForm AvailableEchoForm();

// One echo of the payload to the address word (first octet in the lowest byte) in the given
// form; true with the round-trip time in whole milliseconds of the monotonic clock when an
// answer came within limitMs.
bool EchoWith(EchoForm form, uint32_t address, uint16_t port, const uint8_t* payload, size_t n, uint32_t limitMs,
              uint32_t* ms);
// The same in the available form.
bool Echo(uint32_t address, uint16_t port, const uint8_t* payload, size_t n, uint32_t limitMs, uint32_t* ms);

}  // namespace platform
