/*
 * Runs the client's network layer for the tests and collects what it delivers. The callback set in
 * the constructor moves each decoded message into a queue, from which WaitPacket takes the first
 * of a type, and counts the markers that Drain posts. Both move on only while PumpUntil runs the
 * main loop, so a test has to pump before it looks at results.
 */
#include "net/NetServices.h"
#include "tests/net/NetRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/EventMan.h"
#include "app/MainWindowProc.h"
#include "platform/Window.h"
#include "tests/support/MessagePump.h"

namespace nettest {

namespace {

// A raw chunk of this one byte with this count marks the end of a drain.
constexpr uint8_t kMarker = 0xEE;
constexpr int32_t kMarkerCount = 1;

}  // namespace

NetRig::NetRig() {
    Socket::Timing timing;
    timing.pauseAfterConnectMs = 20;
    Socket::SetTiming(timing);
    factory_.RegisterAll();
    // Fails without a video driver (the tests run on the dummy one).
    EXPECT_TRUE(platform::RegisterWindowClass(MainWindowProc));
    // Comes before the event manager, whose socket thread must find the services in place.
    NetLink::Install(&net_);
    events_ = new EventMan();
    panes.onEvent = [this](const testsupport::SeenEvent& seen) {
        if (seen.packet) {
            // A handler that keeps the message: the pane manager leaves it alone.
            seen.packet->SetAutoDelete(false);
            packets_.emplace_back(seen.packet);
        }
        if (seen.raw == 1 && seen.length == kMarkerCount && seen.bytes.size() == 2 && seen.bytes[0] == kMarker) {
            ++markers_;
        }
    };
}

NetRig::~NetRig() {
    // The event manager goes first, while the services it uses are still installed.
    delete events_;
    platform::UnregisterWindowClass();
    NetLink::Uninstall(&net_);
    Socket::SetTiming(Socket::Timing{});
}

bool NetRig::PumpUntil(const std::function<bool()>& done, uint32_t timeoutMs) {
    return testsupport::PumpUntil(app_, done, timeoutMs);
}

std::unique_ptr<SPacket> NetRig::WaitPacket(uint8_t type, uint32_t timeoutMs) {
    std::unique_ptr<SPacket> found;
    const auto take = [&] {
        // Takes the earliest message of the type and leaves the others queued in order.
        for (auto it = packets_.begin(); it != packets_.end(); ++it) {
            if ((*it)->GetType() == type) {
                found = std::move(*it);
                packets_.erase(it);
                return true;
            }
        }
        return false;
    };
    PumpUntil(take, timeoutMs);
    return found;
}

void NetRig::Drain() {
    // Read before posting, so markers of earlier drains don't count.
    const int target = markers_ + 1;
    const uint8_t marker = kMarker;
    PostSocketBytes(&marker, kMarkerCount);
    PumpUntil([&] { return markers_ >= target; });
}

int NetRig::ClosedEvents() const {
    int n = 0;
    for (const auto& e : panes.events) n += e.kind == EventKind::ServerClosed;
    return n;
}

std::vector<uint8_t> NetRig::RawBytes() const {
    std::vector<uint8_t> out;
    for (const auto& e : panes.events) {
        // A recorded chunk has one byte more than its length, which is dropped here; a marker's
        // bytes are left out.
        if (e.kind == EventKind::NetworkData && e.raw == 1 && !e.bytes.empty() &&
            !(e.length == kMarkerCount && e.bytes[0] == kMarker)) {
            out.insert(out.end(), e.bytes.begin(), e.bytes.end() - 1);
        }
    }
    return out;
}

}  // namespace nettest
