// The client's network layer as the program runs it: the window procedure, the event manager
// with its socket thread, the packet factory and a recording pane, pumped like the main loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "net/NetServices.h"
#include "net/Packet.h"
#include "net/PacketFactory.h"
#include "net/Socket.h"
#include "tests/support/RecordingPanes.h"
#include "tests/support/TempDir.h"

class EventMan;

namespace nettest {

constexpr uint32_t kLoopback = 0x0100007F;

class NetRig {
public:
    // The socket's waits are shortened (a short pause after a connect).
    NetRig();
    ~NetRig();

    Socket& GetSocket() { return *Socket::Instance(); }

    // Runs the main loop's steps until the condition holds; false after timeoutMs.
    bool PumpUntil(const std::function<bool()>& done, uint32_t timeoutMs = 10000);
    // Pumps until a server message of that type has arrived and hands it over (kept from the
    // pane manager's release); null after the time-out.
    std::unique_ptr<SPacket> WaitPacket(uint8_t type, uint32_t timeoutMs = 10000);
    // Pumps until a marker posted now comes back: everything posted before it has been handled.
    void Drain();
    // Forgets the server messages that arrived and were not waited for.
    void DiscardPackets() { packets_.clear(); }
    int ClosedEvents() const;
    // The raw chunks seen so far, joined.
    std::vector<uint8_t> RawBytes() const;
    // The private folders the program uses (XDG_STATE_HOME is its "state").
    const testsupport::TempDir& Home() const { return xdg_.Dir(); }

    testsupport::RecordingPanes panes;

private:
    testsupport::IsolatedXdg xdg_;
    Application app_{nullptr, u"Zemko", u"Morvai"};
    PacketFactory factory_;
    NetServices net_;
    EventMan* events_ = nullptr;
    std::vector<std::unique_ptr<SPacket>> packets_;
    int markers_ = 0;
};

}  // namespace nettest
