// One TCP connection over IPv4 for the socket thread: a connect with a time-out, whole writes,
// non-blocking reads and a watcher that reports once when the connection becomes readable.
// Every wait also ends when the owner's stop signal is set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Sync.h"

namespace platform {

class TcpConnection {
public:
    // What a read found: bytes (Read returns their count), nothing for now, or the end.
    static constexpr long kNothingNow = -1;
    static constexpr long kFailed = -2;

    // Connects to the address word (put into the address field as it is: 127.0.0.1 is
    // 0x0100007F) and the port; null after a failure, the time-out or the stop signal.
    static std::unique_ptr<TcpConnection> Connect(uint32_t address, uint16_t port, uint32_t timeoutMs,
                                                  const StopSignal& stop);
    ~TcpConnection();
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

    // One read of at most n bytes: their count, 0 at the end of the stream, kNothingNow when
    // no byte is there yet (or the read was interrupted), kFailed on any other error.
    long Read(uint8_t* buffer, size_t n);
    // Writes every byte, waiting up to blockTimeoutMs each time the system takes no more;
    // false on an error, that time-out or the stop signal. Never raises SIGPIPE.
    bool WriteAll(const uint8_t* data, size_t n, uint32_t blockTimeoutMs, const StopSignal& stop);

    // The watcher: once armed, it waits on its own thread until the connection is readable
    // (the end of the stream or an error count too), calls onReadable once and waits to be
    // armed again. onReadable runs on the watcher's thread.
    void StartWatcher(std::function<void()> onReadable);
    void ArmWatcher();

private:
    explicit TcpConnection(int fd);
    void StopWatcher();

    struct Watcher;
    int fd_;
    std::unique_ptr<Watcher> watcher_;
};

}  // namespace platform
