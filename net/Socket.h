// The socket thread: connects, sends and receives on its own thread and posts what arrives to
// the main window. Made and started by the event manager.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "app/Singleton.h"
#include "app/SocketLink.h"
#include "app/Thread.h"

class CPacket;

class Socket : public Singleton<Socket>, public Thread, public SocketLink {
public:
    static constexpr int32_t kQueueCapacity = 256;

    // The maker the event manager uses (installed by the composition root).
    static SocketLink* Create() { return new Socket(); }

    Socket() : Thread(kQueueCapacity) {}
    ~Socket() override;

    void Start() override { Thread::Start(); }
    bool IsConnected() const override { return connected_.load(); }
    void Close() override;
    void Flush() override { Thread::Flush(); }
    void OnReadable() override;

    void SendPacket(CPacket* packet);
    void SendBytes(const uint8_t* bytes, size_t count);
    void SetRawMode(bool on);
    void SetTextMode(bool on);

private:
    std::atomic<bool> connected_{false};
};
