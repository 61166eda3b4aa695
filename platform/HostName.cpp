/*
 * Copies the host name into a terminated string, asks the system resolver for IPv4 stream
 * addresses and keeps the first.
 */
#include "platform/HostName.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <string>

namespace platform {

bool ResolveHostIPv4(std::string_view host, uint8_t (&address)[4]) {
    // A zero byte inside the view would end the name early in c_str() and look up a different
    // host.
    if (host.empty() || host.find('\0') != std::string_view::npos) return false;
    const std::string name(host);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    const auto* in = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    std::memcpy(address, &in->sin_addr.s_addr, 4);  // network order: a, b, c, d
    freeaddrinfo(found);
    return true;
}

}  // namespace platform
