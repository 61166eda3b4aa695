// A loopback port that refuses every connection: bound by the test and never listened on, so no
// other program can take it while the test holds it. A server nobody runs, whatever else listens
// on the machine (the run command's test server on the test world's own port).
#pragma once

#include <cstdint>

namespace testsupport {

class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    // 0 when no port could be had.
    uint16_t Port() const { return port_; }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

}  // namespace testsupport
