// The session steps without a connection: the version below 18 asks for the list at once,
// terms for display, the web-address rule; the hand-over of script messages to their host.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/Event.h"
#include "frontend/ScriptHook.h"
#include "frontend/ServerSession.h"
#include "net/NetServices.h"
#include "net/packets/SScriptPacket.h"
#include "net/packets/SVersionCheckPacket.h"

namespace {

TEST(ServerSession, VersionBelowEighteenAsksForTheListDirectly) {
    for (const auto& [version, listAsked] : {std::pair<uint16_t, bool>{17, true}, {18, false}, {102, false}}) {
        ServerSession session;
        SVersionCheckPacket answer;
        answer.listCrc = 0xCAFEF00D;
        bool asked = false;
        session.OnVersionGoOn(answer, version, [&] { asked = true; });
        EXPECT_EQ(asked, listAsked) << version;
        EXPECT_EQ(session.GetListCrc(), 0xCAFEF00Du);
    }
}

TEST(ServerSession, TermsTabsBecomeLineBreaks) {
    EXPECT_EQ(ServerSession::TermsForDisplay(u"a\tb\t\tc"), u"a\rb\r\rc");
}

TEST(ServerSession, OnlyWebAddressesCount) {
    const std::pair<const char16_t*, bool> cases[] = {
        {u"http://a", true}, {u"HTTPS://a", true}, {u"file:///etc", false}, {u"/bin/sh", false},
        {u"javascript:x", false}, {u"http:", false}, {u"", false},
    };
    for (const auto& [address, web] : cases) EXPECT_EQ(ServerSession::IsWebAddress(address), web);
}

// The host receives the message itself and owns it; the event is left without it. Without a
// host (never installed, or uninstalled) the message stays with its event and counts as handled.
TEST(ScriptHook, HandsTheMessageOverToTheHostUntilItIsUninstalled) {
    struct Host : ScriptHook {
        bool TakeScript(std::unique_ptr<SScriptPacket> packet) override {
            taken.push_back(std::move(packet));
            return answer;
        }
        std::vector<std::unique_ptr<SScriptPacket>> taken;
        bool answer = false;
    } host;
    // The event frees what it still holds as the network layer does.
    NetServices net;
    NetLink::Install(&net);
    auto withScript = [] {
        Event event(EventKind::NetworkData);
        event.packet.reset(new SScriptPacket());
        return event;
    };
    Event before = withScript();
    EXPECT_TRUE(ScriptHook::HandOver(before));
    EXPECT_NE(before.packet, nullptr);

    ScriptHook::Install(&host);
    Event first = withScript();
    const SPacket* sent = first.packet.get();
    EXPECT_FALSE(ScriptHook::HandOver(first));
    EXPECT_EQ(first.packet, nullptr);
    ASSERT_EQ(host.taken.size(), 1u);
    EXPECT_EQ(host.taken[0].get(), sent);
    host.answer = true;
    Event second = withScript();
    EXPECT_TRUE(ScriptHook::HandOver(second));

    ScriptHook::Uninstall(&host);
    Event after = withScript();
    EXPECT_TRUE(ScriptHook::HandOver(after));
    EXPECT_NE(after.packet, nullptr);
    EXPECT_EQ(host.taken.size(), 2u);
    // Events end first, then the release goes.
    before.ReleaseOwned();
    after.ReleaseOwned();
    NetLink::Uninstall(&net);
}

}  // namespace
