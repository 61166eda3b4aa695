// The session steps without a connection: the version below 18 asks for the list at once,
// terms for display, the web-address rule.
#include <gtest/gtest.h>

#include "frontend/ScriptHook.h"
#include "frontend/ServerSession.h"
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

TEST(ScriptHook, DropsUntilAHostIsInstalled) {
    EXPECT_TRUE(ScriptHook::OnScriptPacket(nullptr));
    static int calls = 0;
    ScriptHook::Install([](SScriptPacket*) {
        ++calls;
        return false;
    });
    EXPECT_FALSE(ScriptHook::OnScriptPacket(nullptr));
    ScriptHook::Install(nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(ScriptHook::OnScriptPacket(nullptr));
}

}  // namespace
