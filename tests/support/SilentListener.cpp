/*
 * Binds a TCP socket to a loopback port the kernel picks, and lets a test see whether a client has
 * connected without ever accepting it.
 */
#include "tests/support/SilentListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

int BindLoopback(bool listening, uint16_t& port) {
    port = 0;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return fd;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in the address is still 0 here, which makes bind choose a free one; getsockname
    // then writes the chosen port back into the same structure.
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || (listening && listen(fd, 4) != 0) ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return fd;
    port = ntohs(address.sin_port);
    return fd;
}

SilentListener::SilentListener() { fd_ = BindLoopback(true, port_); }

bool SilentListener::WaitForConnection(std::chrono::milliseconds limit) const {
    if (fd_ < 0) return false;
    pollfd waiting{fd_, POLLIN, 0};
    // A listening socket turns readable when a connection is queued; at the limit poll returns 0.
    return poll(&waiting, 1, static_cast<int>(limit.count())) == 1 && (waiting.revents & POLLIN);
}

SilentListener::~SilentListener() {
    if (fd_ >= 0) close(fd_);
}

}  // namespace testsupport
