// The packet table: a listed code calls its member with its own packet (and, for members that
// need it, the event); a member may decline; unlisted codes and events without a packet answer
// "not handled".
#include <gtest/gtest.h>

#include <vector>

#include "app/Event.h"
#include "net/NetServices.h"
#include "net/PacketTable.h"
#include "net/packets/SCheckPacket.h"
#include "net/packets/SMessagePacket.h"
#include "net/packets/SVersionCheckPacket.h"

namespace {

struct Listener {
    void OnCheck(const SCheckPacket& packet) { seen.push_back(packet.code); }
    bool OnMessage(SMessagePacket&) { return takesMessages; }
    void OnVersion(SVersionCheckPacket& packet, Event& event) {
        seen.push_back(packet.result);
        eventSeen = &event;
    }
    std::vector<int> seen;
    bool takesMessages = false;
    const Event* eventSeen = nullptr;
};

template <typename P>
Event EventWith(P* packet) {
    Event event(EventKind::NetworkData);
    event.packet.reset(packet);
    return event;
}

// Packets of the events are freed as the network layer frees them; it goes after the events.
struct Releaser {
    Releaser() { NetLink::Install(&net); }
    ~Releaser() { NetLink::Uninstall(&net); }
    NetServices net;
};

TEST(PacketTable, RowsCallTheirMemberWithTheirPacketAndOtherCodesAreNotHandled) {
    const Releaser releaser;
    const PacketTable<Listener> table = PacketTable<Listener>()
                                            .On(&Listener::OnCheck)
                                            .On(&Listener::OnMessage)
                                            .On(&Listener::OnVersion);
    EXPECT_TRUE(table.Has(SCheckPacket::kType));
    EXPECT_TRUE(table.Has(SMessagePacket::kType));
    EXPECT_TRUE(table.Has(SVersionCheckPacket::kType));
    int listed = 0;
    for (int code = 0; code < 256; ++code) listed += table.Has(static_cast<uint8_t>(code)) ? 1 : 0;
    EXPECT_EQ(listed, 3);

    Listener listener;
    auto* check = new SCheckPacket();
    check->code = 17;
    Event checkEvent = EventWith(check);
    EXPECT_TRUE(table.Dispatch(listener, checkEvent));
    auto* version = new SVersionCheckPacket();
    version->result = SVersionCheckPacket::kPatch;
    Event versionEvent = EventWith(version);
    EXPECT_TRUE(table.Dispatch(listener, versionEvent));
    EXPECT_EQ(listener.seen, (std::vector<int>{17, SVersionCheckPacket::kPatch}));
    EXPECT_EQ(listener.eventSeen, &versionEvent);

    // A member that declines leaves the message to the panes beneath.
    Event messageEvent = EventWith(new SMessagePacket());
    EXPECT_FALSE(table.Dispatch(listener, messageEvent));
    listener.takesMessages = true;
    EXPECT_TRUE(table.Dispatch(listener, messageEvent));

    const PacketTable<Listener> empty;
    EXPECT_FALSE(empty.Dispatch(listener, checkEvent));
    Event bare(EventKind::NetworkData);
    EXPECT_FALSE(table.Dispatch(listener, bare));
    EXPECT_EQ(listener.seen.size(), 2u);
}

}  // namespace
