// The test server's dialog scripts over real connections read with the client's message
// classes: the run pushed after the first entry into the world, the announcement's prefetch,
// bodies asked for, held and released, replies and ends of the runs sent (and of runs never
// sent), and the script control lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/packets/AllPackets.h"
#include "tests/support/RawPlayer.h"
#include "tests/net/WorldServerTest.h"
#include "tests/support/Xvfb.h"
#include "tools/testserver/lib/ScriptStore.h"

namespace {

using nettest::RawPlayer;

class ScriptServer : public nettest::WorldServerTest {
protected:
    // The base gets no accounts because its server is replaced here by one that also has a run
    // script and a language. The store loads the default script folder, so expected texts and
    // checksums are read from the scripts and not written into the tests.
    ScriptServer() : WorldServerTest({}) {
        testserver::Options options;
        options.port = 0;
        options.language = 1;
        options.accounts = {{u"first", u"secret1"}, {u"second", u"secret2"}};
        options.runScript = "hello";
        server = std::make_unique<testserver::TestServer>(options);
        std::string error;
        EXPECT_TRUE(store.Load(testserver::ScriptStore::DefaultFolder(), &error)) << error;
    }

    // The packet is on the stack, so auto-delete must be off before it is sent. The defaults suit
    // requests that need only a sub-type.
    static void Ask(RawPlayer& player, uint8_t subType, const std::u16string& name = u"", uint32_t id = 0,
                    std::vector<CScriptPacket::Pair> pairs = {}) {
        CScriptPacket packet;
        packet.SetAutoDelete(false);
        packet.subType = subType;
        packet.name = name;
        packet.scriptId = id;
        packet.pairs = std::move(pairs);
        player.Send(packet);
    }
    // Takes the next script message whatever its sub-type, so a test has to collect them in the
    // order the server sends them. A null from Wait is passed on as null.
    std::unique_ptr<SScriptPacket> WaitScript(RawPlayer& player) {
        std::unique_ptr<SPacket> got = player.Wait(SScriptPacket::kType);
        return std::unique_ptr<SScriptPacket>(static_cast<SScriptPacket*>(got.release()));
    }
    // The name must be in the store, as the result of Find is dereferenced unchecked.
    uint32_t Crc(const std::u16string& name) const { return testserver::ScriptStore::Record(*store.Find(name)).crc; }

    testserver::ScriptStore store;
};

TEST_F(ScriptServer, TheRunScriptFollowsTheFirstEntryOnly) {
    RawPlayer first;
    ASSERT_TRUE(Enter(first, u"first", u"secret1"));
    ASSERT_NE(first.Wait(SStatusPacket::kType), nullptr);
    const auto run = WaitScript(first);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->subType, SScriptPacket::kRun);
    EXPECT_EQ(run->name, u"hello");
    EXPECT_EQ(run->scriptId, 1u);
    EXPECT_EQ(run->crc, Crc(u"hello"));
    // A reply names its run by script name and id, so both repeat what the run message carried.
    Ask(first, CScriptPacket::kAnswer, u"hello", 1);
    ASSERT_TRUE(server->WaitForLog("#1 script reply hello 1", 5000));

    RawPlayer second;
    ASSERT_TRUE(Enter(second, u"second", u"secret2"));
    // A stop sent now comes after anything the entry brought.
    ASSERT_TRUE(server->Control("script stop hello"));
    // A run pushed by the second entry would be waiting ahead of the stop, and the sub-type would
    // then be kRun.
    const auto next = WaitScript(second);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->subType, SScriptPacket::kStop);
}

TEST_F(ScriptServer, BodiesRepliesEndsAndControlLines) {
    RawPlayer player;
    ASSERT_TRUE(Enter(player, u"first", u"secret1"));
    ASSERT_NE(WaitScript(player), nullptr);  // the pushed run

    Ask(player, CScriptPacket::kAnnounce);
    auto prefetch = WaitScript(player);
    ASSERT_NE(prefetch, nullptr);
    ASSERT_EQ(prefetch->subType, SScriptPacket::kAnnounce);
    std::vector<std::u16string> announced;
    // The names are gathered in the order received, since the comparison with the store below
    // checks order as well as content.
    for (const SScriptPacket::Script& s : prefetch->scripts) {
        announced.push_back(s.name);
        EXPECT_EQ(s.crc, Crc(s.name));
    }
    EXPECT_EQ(announced, store.Announced());

    Ask(player, CScriptPacket::kAsk, u"inc-main");
    auto body = WaitScript(player);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->name, u"inc-main");
    EXPECT_EQ(body->text, store.Find(u"inc-main")->text);
    // An unknown name is answered in the log only, so no stray message waits for the next
    // WaitScript.
    Ask(player, CScriptPacket::kAsk, u"nothing");
    ASSERT_TRUE(server->WaitForLog("#1 script body nothing unknown", 5000));

    ASSERT_TRUE(server->Control("script hold bye"));
    Ask(player, CScriptPacket::kAsk, u"bye");
    // The release must wait for this line: sent earlier, it could overtake the request, and the
    // body would go out without having been held.
    ASSERT_TRUE(server->WaitForLog("#1 script body bye held", 5000));
    ASSERT_TRUE(server->Control("script release bye"));
    body = WaitScript(player);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->name, u"bye");

    // The crc given on the line replaces that of the run script only; the included inc-lib keeps
    // its real one. The repeated key k is not merged, so two pairs arrive.
    ASSERT_TRUE(server->Control("script run inc-main 7 crc=ABCDEF12 k=v k=w"));
    auto run = WaitScript(player);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->crc, 0xABCDEF12u);
    ASSERT_EQ(run->scripts.size(), 1u);
    EXPECT_EQ(run->scripts[0].name, u"inc-lib");
    EXPECT_EQ(run->scripts[0].crc, Crc(u"inc-lib"));
    ASSERT_EQ(run->pairs.size(), 2u);
    EXPECT_EQ(run->pairs[1].value, u"w");

    // Four messages, two of them refused: id 8 was not sent, and the second end finds run 7
    // already over. That last refusal is the line waited for, so the earlier lines are in the log
    // by the time it is read.
    Ask(player, CScriptPacket::kAnswer, u"inc-main", 8, {{u"a", u"1"}});
    Ask(player, CScriptPacket::kAnswer, u"inc-main", 7, {{u"a", u"1"}, {u"b", u"2"}});
    Ask(player, CScriptPacket::kEnded, u"inc-main", 7);
    Ask(player, CScriptPacket::kEnded, u"inc-main", 7);
    ASSERT_TRUE(server->WaitForLog("#1 script end refused: no run inc-main 7 was sent", 5000));
    const std::vector<std::string> log = server->Log();
    EXPECT_TRUE(testsupport::InOrder(log, {"#1 script reply refused: no run inc-main 8 was sent",
                                           "#1 script reply inc-main 7 a=1 b=2", "#1 script end inc-main 7"}));

    // Control reports true even for lines the server refuses; the refusals show in the log alone
    // and are counted at the end.
    for (const char* line : {"script run hello x", "script frob", "script body nothing", "script hold", "script clear now"})
        EXPECT_TRUE(server->Control(line));
    // The valid clear closes the series. Had one of the five refused lines sent a script message,
    // it would arrive before this one.
    ASSERT_TRUE(server->Control("script clear"));
    const auto clear = WaitScript(player);
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->subType, SScriptPacket::kClear);
    size_t refused = 0;
    // rfind at position 0 tests for a prefix, and each match adds 1.
    for (const std::string& line : server->Log()) refused += line.rfind("control: refused script", 0) == 0;
    EXPECT_EQ(refused, 5u);
}

}  // namespace
