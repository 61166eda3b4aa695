// A loopback port that takes connections and never speaks: the kernel completes each connect,
// nothing is ever accepted, read or written. A server that falls silent after the connect.
#pragma once

#include <chrono>
#include <cstdint>

namespace testsupport {

// A TCP socket bound to a free loopback port, listening or not; its port in `port` (0 when none
// could be had). The caller closes the descriptor (-1 when no socket was made).
int BindLoopback(bool listening, uint16_t& port);

class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    // 0 when no port could be had.
    uint16_t Port() const { return port_; }
    // True once a connection waits in the queue (it stays there, unaccepted), false when none
    // came within `limit`. A client that has connected is past its start-up.
    bool WaitForConnection(std::chrono::milliseconds limit) const;

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

}  // namespace testsupport
