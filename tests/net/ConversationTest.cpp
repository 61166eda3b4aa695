// The client's network layer against the in-process test server, in both framings: greeting,
// tag, version and key change, every connection message in its direction, accounts, login and
// a hand-over; then the server's bad input, one mode at a time.
#include <gtest/gtest.h>

#include <zlib.h>

#include <array>
#include <cstring>

#include "net/GreetingScanner.h"
#include "net/packets/AllPackets.h"
#include "tests/net/NetRig.h"
#include "tools/testserver/lib/TestServer.h"
#include "tools/testserver/lib/WorldMaps.h"

namespace {

using nettest::kLoopback;
using nettest::NetRig;

// Runs the client's socket and message classes against a TestServer in the same process, once per
// framing; the bool parameter switches the armour on. SetUp starts the server, then each test
// calls Connect, which reads the greeting and sends the hello, and TakeVersionAnswer, which puts
// the server's key and table into the shared socket for what follows. After that the tests send
// messages and take the answers in the order they are due. The server's log is the second witness:
// it shows what the server understood or refused.
class Conversation : public ::testing::TestWithParam<bool> {
protected:
    Conversation() {
        testserver::Options options;
        // Port 0 lets the system pick a free port, so the real one is known from server->Port()
        // once the server has started.
        options.port = 0;
        options.armour = GetParam();
        options.language = 1;
        options.accounts.push_back({u"tester", u"hunter2"});
        server = std::make_unique<testserver::TestServer>(options);
    }

    // Starting here and not in the constructor lets a failed start end the test, since a fatal
    // assertion cannot be used in a constructor.
    void SetUp() override {
        ASSERT_TRUE(server->Start());
        socket = &rig.GetSocket();
    }

    // The front end's first connection: raw mode, connect, greeting, hello.
    void Connect() {
        // Raw mode must be on before connecting, or the greeting would not show up in RawBytes for
        // the scanner. The Close matters when a test calls Connect again with the earlier
        // connection still open.
        socket->SetRawMode(true);
        socket->Close();
        socket->Connect(kLoopback, server->Port());
        ASSERT_TRUE(socket->QueryConnected());
        GreetingScanner scanner;
        GreetingScanner::Framing framing = GreetingScanner::Framing::None;
        size_t seen = 0;
        ASSERT_TRUE(rig.PumpUntil([&] {
            // RawBytes gives all bytes gathered so far, so only the part past seen goes to the
            // scanner. With 10 bytes on one round and 25 on the next, the second scan gets 15
            // bytes from offset 10. The scanner lives outside the lambda because a greeting may
            // arrive in pieces.
            const std::vector<uint8_t> raw = rig.RawBytes();
            if (raw.size() > seen) {
                framing = scanner.Scan(raw.data() + seen, raw.size() - seen);
                seen = raw.size();
            }
            return framing != GreetingScanner::Framing::None;
        }));
        EXPECT_EQ(framing, GetParam() ? GreetingScanner::Framing::Text : GreetingScanner::Framing::Binary);
        SendHello(framing);
    }

    // The version answer applied as the front end does.
    std::unique_ptr<SVersionCheckPacket> TakeVersionAnswer() {
        auto packet = rig.WaitPacket(SVersionCheckPacket::kType);
        if (!packet) return nullptr;
        std::unique_ptr<SVersionCheckPacket> answer(static_cast<SVersionCheckPacket*>(packet.release()));
        // Only a go-on answer changes the socket. Any other result is still returned, so the
        // caller can look at it with the old key and table in force.
        if (answer->result == SVersionCheckPacket::kGoOn) {
            socket->SetTableMode(answer->tableMode);
            socket->SetKey(reinterpret_cast<const char*>(answer->key));
        }
        return answer;
    }

    // Ownership moves from the general packet pointer to the typed one; the cast holds because the
    // wait was for T's own type. When nothing arrives the result is null, so callers test it
    // before use.
    template <typename T>
    std::unique_ptr<T> Await() {
        auto packet = rig.WaitPacket(T::kType);
        return std::unique_ptr<T>(static_cast<T*>(packet.release()));
    }

    // 0xFF stands for no answer at all. No test expects that code, so a missing message fails the
    // comparison and does not crash.
    uint8_t CheckAnswer() {
        auto check = Await<SCheckPacket>();
        return check ? check->code : 0xFF;
    }

    // The message is created with new and not touched after Send. A message on the stack, as in
    // CommunityServerTest.cpp, switches auto-delete off first.
    void Login(const std::u16string& id, const std::u16string& password) {
        auto* login = new CLoginPacket();
        login->userId = id;
        login->password = password;
        login->Send();
    }

    // Members are destroyed in reverse order, so the server goes before the rig. The socket
    // pointer is borrowed from the rig and must not be deleted here.
    NetRig rig;
    std::unique_ptr<testserver::TestServer> server;
    Socket* socket = nullptr;
};

TEST_P(Conversation, TheConnectionPhaseRunsThroughEveryMessage) {
    Connect();
    ASSERT_TRUE(server->WaitForLog("tag under the default key", 5000));
    auto answer = TakeVersionAnswer();
    ASSERT_NE(answer, nullptr);
    ASSERT_EQ(answer->result, 0);
    EXPECT_EQ(answer->keyLength, 8);
    // SetKey takes the key as a bare char pointer without a length, so the key needs a closing
    // zero and no zero byte among its 8.
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(answer->key)), 8u);
    EXPECT_TRUE(server->WaitForLog("C 0 CVersionPacket", 1000));

    (new CMetaDataPacket())->Send();
    auto meta = Await<SMetaDataPacket>();
    ASSERT_NE(meta, nullptr);
    // A fatal check, because the loop below indexes both lists by the same number.
    ASSERT_EQ(meta->entries.size(), testserver::TestMetaDataElements().size());
    for (size_t i = 0; i < meta->entries.size(); ++i)
        EXPECT_EQ(meta->entries[i].name, testserver::TestMetaDataElements()[i].name);

    auto* listRequest = new CMultiServerPacket();
    listRequest->subType = CMultiServerPacket::kSendList;
    listRequest->Send();
    auto list = Await<SMultiServerPacket>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->servers.size(), 2u);
    EXPECT_EQ(list->servers[0].port, server->Port());
    // The version answer gave this checksum before the list was asked for; it must match the
    // list's bytes as they were received.
    EXPECT_EQ(answer->listCrc, crc32(0, list->listBytes.data(), static_cast<uInt>(list->listBytes.size())));

    auto* chosen = new CMultiServerPacket();
    chosen->subType = CMultiServerPacket::kCurrent;
    chosen->Send();
    // The terms come in two steps: choosing a server brings only their checksum, and a request
    // then brings the text that the checksum must fit.
    auto termsCrc = Await<SStipulationPacket>();
    ASSERT_NE(termsCrc, nullptr);
    EXPECT_EQ(termsCrc->subType, 0);
    (new CStipulationPacket())->Send();
    auto terms = Await<SStipulationPacket>();
    ASSERT_NE(terms, nullptr);
    EXPECT_EQ(terms->subType, 1);
    EXPECT_EQ(termsCrc->crc, testserver::TextCrc(terms->text));

    // Nothing is awaited for this message. Its trace is the log line checked at the end of the
    // test, where length 12 is the number of characters in the text.
    auto* crash = new CExceptionPacket();
    crash->kind = 1;
    crash->text = u"an old crash";
    crash->Send();

    auto* user = new CNewUserPacket();
    user->languageIndex = 1;
    user->userId = u"newbie";
    user->password = u"pa55";
    user->Send();
    EXPECT_EQ(CheckAnswer(), 0);
    auto* taken = new CNewUserPacket();
    taken->languageIndex = 1;
    taken->userId = u"tester";
    taken->password = u"x";
    taken->Send();
    // The codes seen here are 0 for success, 4 for an id already taken, 17 for a wrong password on
    // a known account and 3 for an unknown id.
    EXPECT_EQ(CheckAnswer(), 4);
    auto* info = new CNewUserInfoPacket();
    info->firstChoice = 2;
    info->Send();
    EXPECT_EQ(CheckAnswer(), 0);
    Login(u"newbie", u"pa55");
    EXPECT_EQ(CheckAnswer(), 0);
    Login(u"tester", u"wr0ngpw");
    EXPECT_EQ(CheckAnswer(), 17);
    Login(u"nobody", u"x");
    EXPECT_EQ(CheckAnswer(), 3);
    auto* change = new CChangePasswordPacket();
    change->userId = u"tester";
    change->oldPassword = u"hunter2";
    change->newPassword = u"hunter3";
    change->Send();
    EXPECT_EQ(CheckAnswer(), 0);
    // Logging in with the new password proves that the change took effect and was not merely
    // acknowledged.
    Login(u"tester", u"hunter3");
    EXPECT_EQ(CheckAnswer(), 0);

    (new CCancelNewUserPacket())->Send();
    server->SetBrowserText(u"http://127.0.0.1/club?id=%s");
    (new CBrowserPacket())->Send();
    auto browser = Await<SBrowserPacket>();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->subType, 3);
    // The %s must come through unexpanded: the text is data for the client and not a format for
    // the server.
    EXPECT_EQ(browser->first, u"http://127.0.0.1/club?id=%s");
    ASSERT_TRUE(server->Control("send SBadGuyPacket"));
    EXPECT_NE(Await<SBadGuyPacket>(), nullptr);

    // A hand-over to the server itself: the modes, key and table stay in force.
    ASSERT_TRUE(server->Control("transfer"));
    auto transfer = Await<STransferServerPacket>();
    ASSERT_NE(transfer, nullptr);
    EXPECT_EQ(transfer->address, kLoopback);
    // This is the socket's own Connect and not the fixture's, which would turn raw mode on and
    // wait for a greeting. The ticket from the transfer message then ties the new connection to
    // the old session.
    socket->Connect(transfer->address, transfer->port);
    ASSERT_TRUE(socket->QueryConnected());
    auto* ticket = new CTransferServerPacket();
    ticket->ticket = transfer->ticket;
    ticket->Send();
    ASSERT_TRUE(server->WaitForLog("session continued for \"tester\"", 5000));
    Login(u"tester", u"hunter3");
    EXPECT_EQ(CheckAnswer(), 0);
    (new CQuitPacket())->Send();
    // Waiting for the quit in the log and then draining gives late events time to show before they
    // are counted. The hand-over must not have produced a closed event either.
    ASSERT_TRUE(server->WaitForLog("C 11 CQuitPacket", 5000));
    rig.Drain();
    EXPECT_EQ(rig.ClosedEvents(), 0);

    const std::vector<std::string> log = server->Log();
    bool sawLogin = false;
    for (const std::string& line : log) {
        // The whole log is searched, so a step added above that the server refuses makes this loop
        // fail. The same goes for a log line that shows one of the listed passwords; a login is
        // logged with stars in that place.
        EXPECT_EQ(line.find("refused"), std::string::npos) << line;
        for (const char* secret : {"hunter2", "hunter3", "pa55", "wr0ngpw"}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
        sawLogin = sawLogin || line.find("C 3 CLoginPacket \"tester\" ***") != std::string::npos;
    }
    EXPECT_TRUE(sawLogin);
    // The timeout is 0 because the line must already be there: the quit sent long after it has
    // been logged.
    EXPECT_TRUE(server->WaitForLog("C 66 CExceptionPacket kind 1 length 12", 0));
}

TEST_P(Conversation, AReconnectingClientKeepsItsKey) {
    Connect();
    ASSERT_NE(TakeVersionAnswer(), nullptr);
    // The log's length marks where the search starts, so lines of the first connection cannot
    // satisfy the wait.
    const size_t mark = server->Log().size();
    // Connect does not reset the key, so this hello goes out under the one taken from the first
    // version answer, and the server has to recognise it.
    Connect();
    EXPECT_TRUE(server->WaitForLog("tag under the key given on #1", 5000, mark));
}

TEST_P(Conversation, AccountAnswersCanBeHeldAndTheLooksAreKept) {
    Connect();
    ASSERT_NE(TakeVersionAnswer(), nullptr);
    auto newUser = [](const std::u16string& id, const std::u16string& password) {
        auto* user = new CNewUserPacket();
        user->languageIndex = 1;
        user->userId = id;
        user->password = password;
        user->Send();
    };
    newUser(u"shorty", u"abc");
    // A three-letter password is refused with 17, while four letters are enough in the connection
    // test. No account is made, which the last line of this test relies on.
    EXPECT_EQ(CheckAnswer(), 17);

    // A held answer comes after an answer the server gave later.
    ASSERT_TRUE(server->Control("hold-account"));
    newUser(u"waiter", u"w8ing");
    // The login may be sent only once the first answer is known to be held; otherwise the order of
    // the two codes would prove nothing.
    ASSERT_TRUE(server->WaitForLog("holding SCheckPacket", 5000));
    Login(u"nobody", u"x");
    EXPECT_EQ(CheckAnswer(), 3);
    ASSERT_TRUE(server->Control("release-account"));
    EXPECT_EQ(CheckAnswer(), 0);

    // No id is set in this message, and the looks land on "waiter", the account created last on
    // this connection. The failed login in between does not change that.
    auto* info = new CNewUserInfoPacket();
    info->firstChoice = 1;
    info->secondChoice = 3;
    info->colour[0] = 145, info->colour[1] = 90, info->colour[2] = 40;
    info->Send();
    EXPECT_EQ(CheckAnswer(), 0);
    std::array<uint8_t, 5> looks{};
    ASSERT_TRUE(server->AccountLooks(u"waiter", &looks));
    // The five bytes are the two choices followed by the three colour parts, in the order they
    // were set.
    EXPECT_EQ(looks, (std::array<uint8_t, 5>{1, 3, 145, 90, 40}));
    EXPECT_TRUE(server->WaitForLog("account \"waiter\" looks shape 1 hair 3 colour 145 90 40", 0));
    EXPECT_FALSE(server->AccountLooks(u"shorty", &looks));
}

// After a login the player's character enters map 1 at its spawn: the map, the look and the map
// check; a right check is answered with the place, the hour and the status, a wrong one (or any
// after "mapcheck bad") with a refusal.
TEST_P(Conversation, ALoginEntersTheWorldThroughTheMapCheck) {
    testserver::WorldMaps maps;
    maps.LoadDescribed();
    const testserver::ServerMap* town = maps.Find(1);
    ASSERT_NE(town, nullptr);
    Connect();
    ASSERT_NE(TakeVersionAnswer(), nullptr);
    auto check = [&](uint16_t map, uint16_t checksum) {
        auto* packet = new CMapCRCPacket();
        packet->mapNumber = map;
        packet->checksum = checksum;
        packet->Send();
        auto answer = Await<SMapCRCPacket>();
        return answer ? answer->subType : 0;
    };
    // A fatal assertion inside a lambda leaves only the lambda, so after a failure here the test
    // itself goes on. Each call logs in again on the same connection and makes the server ask for
    // a new map check.
    auto enter = [&]() {
        Login(u"tester", u"hunter2");
        EXPECT_EQ(CheckAnswer(), 0);
        auto size = Await<SMapSizePacket>();
        auto look = Await<SUserAppearancePacket>();
        auto ask = Await<SMapCRCPacket>();
        ASSERT_TRUE(size && look && ask);
        EXPECT_EQ(size->mapNumber, 1);
        EXPECT_EQ(size->name, u"Market Town");
        EXPECT_EQ(look->objectId, 101u);
        EXPECT_EQ(look->last, 2);
        EXPECT_EQ(ask->subType, SMapCRCPacket::kAsk);
    };
    enter();
    EXPECT_EQ(check(1, town->checksum), SMapCRCPacket::kAccepted);
    auto place = Await<SUserPositionPacket>();
    auto hour = Await<SChangeHourPacket>();
    auto status = Await<SStatusPacket>();
    ASSERT_TRUE(place && hour && status);
    EXPECT_EQ(std::vector<int>({place->x, place->y, place->column, place->row}), std::vector<int>({20, 16, 8, 9}));
    EXPECT_TRUE(status->Has(SStatusPacket::kMaxima));
    ASSERT_TRUE(server->Control("hour 21 30"));
    hour = Await<SChangeHourPacket>();
    ASSERT_NE(hour, nullptr);
    EXPECT_EQ(std::make_pair(hour->hour, hour->minute), std::make_pair(uint8_t{21}, uint8_t{30}));

    struct Case {
        const char* control;
        uint16_t map;
        uint16_t checksum;
    };
    // The rows are a wrong checksum, a wrong map number with map 1's checksum, and right values
    // refused by the control line. Adding 1 always gives a different checksum, as 65535 wraps to
    // 0.
    for (const Case& c : {Case{nullptr, 1, static_cast<uint16_t>(town->checksum + 1)}, Case{nullptr, 2, town->checksum},
                          Case{"mapcheck bad", 1, town->checksum}}) {
        if (c.control) {
            ASSERT_TRUE(server->Control(c.control));
        }
        enter();
        EXPECT_EQ(check(c.map, c.checksum), SMapCRCPacket::kMismatch) << c.map << " " << c.checksum;
    }
    // The refusal was for one check only; a check nobody asked for is refused and unanswered.
    enter();
    EXPECT_EQ(check(1, town->checksum), SMapCRCPacket::kAccepted);
    const size_t mark = server->Log().size();
    auto* unasked = new CMapCRCPacket();
    unasked->mapNumber = 1;
    unasked->Send();
    EXPECT_TRUE(server->WaitForLog("refused: a map check that was not asked for", 5000, mark));
}

// An exit named by a control line: the map's name or a video's, one exit whose three values
// are the map and the tile; the client's answer with those values runs the map change: the
// map, its check, the player on the tile.
TEST_P(Conversation, AnExitMovesThePlayerThroughTheMapCheckOntoItsTile) {
    testserver::WorldMaps maps;
    maps.LoadDescribed();
    Connect();
    ASSERT_NE(TakeVersionAnswer(), nullptr);
    Login(u"tester", u"hunter2");
    EXPECT_EQ(CheckAnswer(), 0);
    // The waits run from left to right, so this takes the three messages in turn and stops at the
    // first one missing.
    ASSERT_TRUE(Await<SMapSizePacket>() && Await<SUserAppearancePacket>() && Await<SMapCRCPacket>());
    auto answer = [](uint16_t map, uint16_t x, uint16_t y) {
        auto* ready = new CFieldMapPacket();
        ready->values[0] = map;
        ready->values[1] = x;
        ready->values[2] = y;
        ready->Send();
    };
    auto check = [&](uint16_t map) {
        auto* packet = new CMapCRCPacket();
        packet->mapNumber = map;
        // Find's result is used unchecked, so this helper may only be called with a map that
        // LoadDescribed provides, as 1 and 2 are here.
        packet->checksum = maps.Find(map)->checksum;
        packet->Send();
        auto accepted = Await<SMapCRCPacket>();
        return accepted ? accepted->subType : 0;
    };
    ASSERT_EQ(check(1), SMapCRCPacket::kAccepted);
    ASSERT_TRUE(Await<SUserPositionPacket>() && Await<SChangeHourPacket>() && Await<SStatusPacket>());

    // The last three lines differ from the accepted "fieldmap 2 16 16" in one thing each: a tile
    // value of 99, a video number of 1000, and "film" where "video" belongs.
    for (const char* refused :
         {"fieldmap 3 1 1", "fieldmap 2 16 99", "fieldmap 2 16 16 video 1000", "fieldmap 2 16 16 film 7"}) {
        ASSERT_TRUE(server->Control(refused));
        EXPECT_TRUE(server->WaitForLog(std::string("control: refused ") + refused, 5000)) << refused;
    }
    ASSERT_TRUE(server->Control("fieldmap 10001 12 12 video 7"));
    auto exit = Await<SFieldMapPacket>();
    ASSERT_NE(exit, nullptr);
    // The video number is padded to three digits, 7 becoming Video007.
    EXPECT_EQ(exit->mapName, u"Video007");
    ASSERT_EQ(exit->exits.size(), 1u);
    EXPECT_EQ(exit->exits[0].name, u"Far Isle");
    // The field names mislead: targetX carries the map number, targetY the tile's first coordinate
    // and value its second.
    EXPECT_EQ(std::vector<int>({exit->exits[0].targetX, exit->exits[0].targetY, exit->exits[0].value}),
              std::vector<int>({10001, 12, 12}));
    // A later exit takes the place of one not answered yet.
    ASSERT_TRUE(server->Control("fieldmap 2 16 16"));
    exit = Await<SFieldMapPacket>();
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->mapName, u"Old Cave");
    const size_t mark = server->Log().size();
    // These are the values of the replaced exit. The refusal must leave the newer exit waiting,
    // since the next answer is expected to use it.
    answer(10001, 12, 12);
    EXPECT_TRUE(server->WaitForLog("refused: a field map answer with other values than the exit's", 5000, mark));

    answer(2, 16, 16);
    auto size = Await<SMapSizePacket>();
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->mapNumber, 2);
    ASSERT_NE(Await<SMapCRCPacket>(), nullptr);
    EXPECT_EQ(check(2), SMapCRCPacket::kAccepted);
    auto place = Await<SUserPositionPacket>();
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(std::make_pair(place->x, place->y), std::make_pair(uint16_t{16}, uint16_t{16}));
    // Answered once: a second answer has no exit.
    answer(2, 16, 16);
    // The earlier mark still serves, because this refusal has a different text from the one
    // already found after it.
    EXPECT_TRUE(server->WaitForLog("refused: a field map answer without an exit sent", 5000, mark));
}

// One row of the bad-input table. goodArrives and refusedKey are never both set; with neither, as
// for "truncated", the connection just has to close.
struct BadCase {
    // The word sent after "bad " on the control line, which picks the kind of bad input.
    const char* mode;
    // The good message behind it arrives (the stream stays in step); otherwise one closed event.
    bool goodArrives;
    // A key or table the client must refuse (it keeps its own).
    bool refusedKey;
};

TEST_P(Conversation, BadInputNeverBringsTheClientDown) {
    // Every row runs in both framings, the armour ones included, and must hold in each.
    const BadCase cases[] = {
        {"truncated", false, false},   {"length", true, false},       {"garbage", true, false},
        {"unknown-type", true, false}, {"short-body", true, false},   {"armour-digit", true, false},
        {"armour-count", true, false}, {"key0", false, true},         {"key200", false, true},
        {"mode12", false, true},       {"cipher", true, false},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.mode);
        // What the last row left unread (a good message behind a refused key) is not this row's.
        rig.DiscardPackets();
        Connect();
        ASSERT_NE(TakeVersionAnswer(), nullptr);
        // One exchange under the new key lets the server send enciphered messages.
        Login(u"tester", u"hunter2");
        ASSERT_EQ(CheckAnswer(), 0);
        // Counted after Connect and the login, because the rig serves all rows and its count goes
        // on growing. Only the difference from here belongs to this row.
        const int closedBefore = rig.ClosedEvents();
        ASSERT_TRUE(server->Control(std::string("bad ") + c.mode));
        if (c.refusedKey) {
            // The bad answer goes through the same path as a good one, so it is the socket that
            // has to turn down the key or table offered.
            auto bad = TakeVersionAnswer();
            ASSERT_NE(bad, nullptr);
        }
        if (c.goodArrives) {
            auto good = Await<SCheckPacket>();
            ASSERT_NE(good, nullptr);
            EXPECT_EQ(good->message, u"good");
            rig.Drain();
            EXPECT_EQ(rig.ClosedEvents(), closedBefore);
            EXPECT_TRUE(socket->QueryConnected());
        } else {
            // Draining after the first closed event gives a second one the chance to appear, so
            // the exact count below shows that the closing is reported once.
            ASSERT_TRUE(rig.PumpUntil([&] { return rig.ClosedEvents() > closedBefore; }));
            EXPECT_FALSE(socket->QueryConnected());
            rig.Drain();
            EXPECT_EQ(rig.ClosedEvents(), closedBefore + 1);
        }
        if (c.refusedKey) {
            // The key and table in force did not change: a new connection's tag reads under them.
            const size_t mark = server->Log().size();
            Connect();
            EXPECT_TRUE(server->WaitForLog("tag under the key given on", 5000, mark));
            ASSERT_NE(TakeVersionAnswer(), nullptr);
        }
    }
}

// The parameter becomes the armour option, and the name function makes the framing readable in the
// test names.
INSTANTIATE_TEST_SUITE_P(Framing, Conversation, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Armour" : "Binary"; });

}  // namespace
