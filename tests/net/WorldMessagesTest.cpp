// The test server's talk and system messages, over real connections read with the client's
// message classes: said lines reach the players who can see the speaker (shouts the whole map),
// the world's metadata list and its new blob, and the control lines for messages, blocks, back
// packs, the manufacture window and the exit page; whispers, control lines said in the chat and
// messages written from their logged fields.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "net/packets/AllPackets.h"
#include "platform/UniAPI.h"
#include "tests/support/RawPlayer.h"
#include "tests/net/WorldServerTest.h"
#include "tools/testserver/lib/EmitLine.h"
#include "tools/testserver/lib/TestServer.h"
#include "tools/testserver/lib/WorldMaps.h"
#include "tools/worldgen/lib/MetaDataWriter.h"

namespace {

using testsupport::RawPlayer;

// The base class gets the three accounts the tests log in with. A test drives the server in two
// ways, by control lines and by packets from its players, and checks the result in the packets the
// players receive or in the server's log.
class WorldMessages : public nettest::WorldServerTest {
protected:
    WorldMessages() : WorldServerTest({{u"speaker", u"hunter2"}, {u"near", u"secret1"}, {u"far", u"secret2"}}) {}
    // The newest player moved to (x, y) of map 1 through an exit, its map check answered.
    void MoveNewest(RawPlayer& player, int x, int y) {
        // The exchange has a fixed order: the server announces the map, the client confirms map
        // and position, the server asks for the map check, the client answers with the checksum,
        // and the position packet ends the move. An ASSERT leaves only this helper, so callers
        // have to look at HasFatalFailure themselves.
        ASSERT_TRUE(server->Control("fieldmap 1 " + std::to_string(x) + " " + std::to_string(y)));
        ASSERT_NE(player.Wait(SFieldMapPacket::kType), nullptr);
        CFieldMapPacket ready;
        // The packet lives on the stack, so it must not be deleted as a heap packet would be.
        ready.SetAutoDelete(false);
        ready.values[0] = 1;
        ready.values[1] = static_cast<uint16_t>(x);
        ready.values[2] = static_cast<uint16_t>(y);
        player.Send(ready);
        ASSERT_NE(player.Wait(SMapCRCPacket::kType), nullptr);
        CMapCRCPacket check;
        check.SetAutoDelete(false);
        check.mapNumber = 1;
        // The checksum comes from the map data the fixture holds, so a changed map needs no new
        // number here.
        check.checksum = maps.Find(1)->checksum;
        player.Send(check);
        ASSERT_NE(player.Wait(SUserPositionPacket::kType), nullptr);
    }
    // The three players in the world, far away from the other two.
    void EnterAll(RawPlayer& speaker, RawPlayer& near, RawPlayer& far) {
        // The order matters twice: "far" enters last because MoveNewest moves the newest player,
        // and "speaker" enters first because a test takes the first id in the log as the
        // speaker's.
        ASSERT_TRUE(Enter(speaker, u"speaker", u"hunter2"));
        ASSERT_TRUE(Enter(near, u"near", u"secret1"));
        ASSERT_TRUE(Enter(far, u"far", u"secret2"));
        MoveNewest(far, 35, 16);
    }
    static void Say(RawPlayer& player, uint8_t kind, const std::u16string& text) {
        CSayPacket say;
        say.SetAutoDelete(false);
        say.kind = kind;
        say.text = text;
        player.Send(say);
    }
    // The said lines the player got within a moment: "kind id text".
    static std::vector<std::string> Heard(RawPlayer& player, uint32_t waitMs) {
        std::vector<std::string> lines;
        // The first line may take up to waitMs, each further one 200 ms, so the loop ends after a
        // short silence. Each Wait takes a packet out, so a line is not counted twice.
        for (auto said = player.Wait(SSayPacket::kType, waitMs); said; said = player.Wait(SSayPacket::kType, 200)) {
            const auto& line = static_cast<SSayPacket&>(*said);
            // Copying char16_t into char keeps only ASCII text intact, which is enough for the
            // lines said here.
            lines.push_back(std::to_string(line.kind) + " " + std::to_string(line.speakerId) + " " +
                            std::string(line.text.begin(), line.text.end()));
        }
        return lines;
    }

};

TEST_F(WorldMessages, SaidLinesReachThoseWhoSeeTheSpeakerAndShoutsTheWholeMap) {
    RawPlayer speaker, near, far;
    EnterAll(speaker, near, far);
    // An ASSERT that fails inside EnterAll returns from EnterAll alone; without this the test
    // would go on with players that are not in place.
    if (HasFatalFailure()) return;
    // The speaker's id, from the world's own log.
    ASSERT_TRUE(server->WaitForLog("enters the world: character ", 5000));
    uint32_t id = 0;
    // The test for id == 0 keeps the first match, as the later ones belong to the other players.
    // "character " is ten characters long, so in "enters the world: character 57" the parse starts
    // at the 5 and gives 57.
    for (const std::string& line : server->Log())
        if (line.find("enters the world: character ") != std::string::npos && id == 0)
            id = static_cast<uint32_t>(std::stoul(line.substr(line.find("character ") + 10)));
    ASSERT_NE(id, 0u);
    // With id 57 the prefix is " 57 ", and the expected line becomes "0 57 hello".
    const std::string prefix = " " + std::to_string(id) + " ";

    Say(speaker, 0, u"hello");
    EXPECT_EQ(Heard(speaker, 5000), std::vector<std::string>{"0" + prefix + "hello"});
    EXPECT_EQ(Heard(near, 5000), std::vector<std::string>{"0" + prefix + "hello"});
    // Silence can only be shown by waiting, so the wait is short; it starts after both others have
    // heard the line.
    EXPECT_TRUE(Heard(far, 300).empty());
    Say(speaker, 1, u"hear ye");
    // Comparing whole vectors also catches a line delivered twice, and for "far" a late "hello"
    // that should not have reached it.
    for (RawPlayer* each : {&speaker, &near, &far})
        EXPECT_EQ(Heard(*each, 5000), std::vector<std::string>{"1" + prefix + "hear ye"});
}

TEST_F(WorldMessages, TheWorldListsANewMetaDataElementAndServesIt) {
    RawPlayer player;
    ASSERT_TRUE(Enter(player, u"speaker", u"hunter2"));
    // The list arrives without a request, as part of entering the world.
    auto list = player.Wait(SMetaDataPacket::kType);
    ASSERT_NE(list, nullptr);
    // This refers into the packet that list owns, so list has to outlive the checks below.
    const auto& entries = static_cast<SMetaDataPacket&>(*list).entries;
    const auto& frontEnd = testserver::TestMetaDataElements();
    // The world's list is the front end's, in the same order, with one element added at the end.
    ASSERT_EQ(entries.size(), frontEnd.size() + 1);
    for (size_t i = 0; i < frontEnd.size(); ++i) EXPECT_EQ(entries[i].name, frontEnd[i].name);
    EXPECT_EQ(entries.back().name, testserver::WorldMetaDataName());
    CMetaDataPacket ask;
    ask.SetAutoDelete(false);
    ask.subType = CMetaDataPacket::kRequest;
    ask.value = 1;
    ask.name = testserver::WorldMetaDataName();
    player.Send(ask);
    // Both the list and the answer have this packet type; the list has already been taken out
    // above, so the next one is the answer to the request.
    auto blob = player.Wait(SMetaDataPacket::kType);
    ASSERT_NE(blob, nullptr);
    auto& answer = static_cast<SMetaDataPacket&>(*blob);
    EXPECT_EQ(answer.name, testserver::WorldMetaDataName());
    EXPECT_EQ(answer.crc, worldgen::Crc32(testserver::WorldMetaDataBlob()));
    uint32_t size = 0;
    // TakeBlob gives the array away, and the unique_ptr frees it with delete[]. The bytes are only
    // checked to be there; the content is covered by the checksum compared above.
    std::unique_ptr<uint8_t[]> packed(answer.TakeBlob(&size));
    EXPECT_GT(size, 0u);
}

TEST_F(WorldMessages, ControlLinesSendMessagesBlocksBackPacksManufactureAndTheExitPage) {
    // Control returns true although nobody can receive the message. Its result says nothing about
    // delivery, so each step below also checks a packet or a log line.
    EXPECT_TRUE(server->Control("message 17 nobody here"));
    EXPECT_TRUE(server->WaitForLog("control without a player in the world: message 17 nobody here", 5000));
    RawPlayer player;
    ASSERT_TRUE(Enter(player, u"speaker", u"hunter2"));

    // Everything after the number is text, so its spaces and the tab have to arrive unchanged.
    ASSERT_TRUE(server->Control("message 17 The gates\tclose."));
    auto message = player.Wait(SMessagePacket::kType);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(static_cast<SMessagePacket&>(*message).kind, 17);
    EXPECT_EQ(static_cast<SMessagePacket&>(*message).text, u"The gates\tclose.");

    ASSERT_TRUE(server->Control("block 0 6"));
    auto block = player.Wait(SBlockClientPacket::kType);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(static_cast<SBlockClientPacket&>(*block).Applies());
    EXPECT_EQ(static_cast<SBlockClientPacket&>(*block).block, 6);

    // The order is slot, cell, icon, count, and then the name as the rest of the line, which is
    // why it may hold a space. 32773 is above 32767, so an icon read as a signed 16-bit number
    // would come out as -32763.
    ASSERT_TRUE(server->Control("backpack put 3 2 32773 7 Red Apple"));
    auto put = player.Wait(SBackPackPacket::kType);
    ASSERT_NE(put, nullptr);
    const auto& item = static_cast<SBackPackPacket&>(*put);
    EXPECT_EQ(item.subType, SBackPackPacket::kFill);
    EXPECT_EQ(item.slot, 3);
    EXPECT_EQ(item.cell, 2);
    EXPECT_EQ(item.icon, 32773);
    EXPECT_EQ(item.name, u"Red Apple");
    EXPECT_EQ(item.count.count, 7);
    // For these two only the arrival of a packet is checked. Each Wait takes one out, so the
    // second line cannot pass on the first one's packet.
    for (const char* line : {"backpack open 3", "backpack take 3 2"}) {
        ASSERT_TRUE(server->Control(line));
        EXPECT_NE(player.Wait(SBackPackPacket::kType), nullptr) << line;
    }

    // The last two numbers become first and second; the leading 0 is not checked here.
    ASSERT_TRUE(server->Control("manufacture 0 4 9"));
    auto manufacture = player.Wait(SManufacturePacket::kType);
    ASSERT_NE(manufacture, nullptr);
    EXPECT_EQ(static_cast<SManufacturePacket&>(*manufacture).first, 4);
    EXPECT_EQ(static_cast<SManufacturePacket&>(*manufacture).second, 9);

    // The address ends at the first space, and the rest of the line is the farewell text.
    ASSERT_TRUE(server->Control("exitpage https://example.org/bye Thank you for playing."));
    auto exit = player.Wait(SBrowserPacket::kType);
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(static_cast<SBrowserPacket&>(*exit).subType, 1);
    EXPECT_EQ(static_cast<SBrowserPacket&>(*exit).first, u"https://example.org/bye");
    EXPECT_EQ(static_cast<SBrowserPacket&>(*exit).second, u"Thank you for playing.");

    // Three of these lines stop too early, and 300 does not fit the 8-bit kind. The refusal shows
    // only in the log, as Control still returns true.
    for (const char* line : {"block 0", "message 300 x", "backpack put 3", "manufacture 0 4"}) {
        ASSERT_TRUE(server->Control(line));
        EXPECT_TRUE(server->WaitForLog(std::string("control: refused ") + line, 5000)) << line;
    }
}

// Whispers by name (any letter case), to the group and to a channel; what cannot be delivered
// is answered or logged. The players' first system message after each step is the one it sent.
TEST_F(WorldMessages, WhispersReachTheirReceiverTheGroupOrTheMap) {
    RawPlayer speaker, near, far;
    EnterAll(speaker, near, far);
    if (HasFatalFailure()) return;
    const auto whisper = [&](uint8_t kind, const std::u16string& target, const std::u16string& text) {
        CWhisperPacket packet;
        packet.SetAutoDelete(false);
        packet.kind = kind;
        packet.name = target;
        packet.text = text;
        speaker.Send(packet);
    };
    // A timeout becomes the text "nothing", so a failed comparison shows what happened and no null
    // packet is dereferenced.
    const auto next = [](RawPlayer& player) -> std::string {
        const auto message = player.Wait(SMessagePacket::kType);
        if (!message) return "nothing";
        const auto& m = static_cast<SMessagePacket&>(*message);
        return std::to_string(m.kind) + " " + std::string(m.text.begin(), m.text.end());
    };
    struct Row {
        std::u16string target;
        std::string speakerGets, nearGets, farGets;
    };
    // Rows whose receiver is "" check nothing there; the channel row after them shows that
    // nothing else came first.
    const Row rows[] = {
        {u"NeAr", "", "0 speaker\"hello", ""},
        {u"nobody", "12 nobody is not in the world.", "", ""},
        {u"!!", "11 speaker\"hello", "", ""},
        {u"!2", "12 speaker\"hello", "12 speaker\"hello", "12 speaker\"hello"},
    };
    // The rows build on each other. After the first, "near" is not read again until "!2", so a
    // stray message from "nobody" or "!!" would be read there first and fail the comparison. In
    // the same way a reply to the speaker for "NeAr" would surface in the "nobody" row.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.target.begin(), row.target.end()));
        whisper(0, row.target, u"hello");
        if (!row.speakerGets.empty()) {
            EXPECT_EQ(next(speaker), row.speakerGets);
        }
        if (!row.nearGets.empty()) {
            EXPECT_EQ(next(near), row.nearGets);
        }
        if (!row.farGets.empty()) {
            EXPECT_EQ(next(far), row.farGets);
        }
    }

    // Kind 1 with an empty text is the notice that a whisper was blocked. It is checked in the
    // log, which keeps the name as it was sent, with its capital.
    whisper(1, u"Far", u"");
    EXPECT_TRUE(server->WaitForLog(" blocks the whisper of Far", 5000));
    // Deduction turns the literals into pointers, so the three tuples share one type despite texts
    // of different lengths, as the braced list requires. The kind is deduced as int and is
    // therefore cast back to 8 bits below.
    for (const auto& [kind, target, text, log] :
         {std::tuple{1, u"far", u"words", "refused: a blocked notice with a text (to far)"},
          std::tuple{0, u"!4", u"x", "refused: a whisper to !4"},
          std::tuple{2, u"far", u"x", "refused: whisper kind 2"}}) {
        whisper(static_cast<uint8_t>(kind), target, text);
        EXPECT_TRUE(server->WaitForLog(log, 5000)) << log;
    }
}

// With the chat's control lines on, a said line starting with "/" is run, not passed on.
TEST_F(WorldMessages, ASaidSlashLineIsAControlLineWhenAsked) {
    // The fixture's server is destroyed before its replacement is built, and the new one has to be
    // started before the player can enter.
    server.reset();
    testserver::Options options;
    options.port = 0;
    options.language = 1;
    options.accounts = {{u"speaker", u"hunter2"}};
    options.chatControl = true;
    server = std::make_unique<testserver::TestServer>(options);
    ASSERT_TRUE(server->Start());
    RawPlayer speaker;
    ASSERT_TRUE(Enter(speaker, u"speaker", u"hunter2"));
    // The slash is dropped and the rest runs as a control line: 5 is the kind, "from the chat" the
    // text.
    Say(speaker, 0, u"/message 5 from the chat");
    auto message = speaker.Wait(SMessagePacket::kType);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(static_cast<SMessagePacket&>(*message).text, u"from the chat");
    // The next said line is the first the speaker hears back.
    Say(speaker, 0, u"plain");
    // Had the slash line also been passed on as speech, it would arrive here ahead of "plain".
    auto said = speaker.Wait(SSayPacket::kType);
    ASSERT_NE(said, nullptr);
    EXPECT_EQ(static_cast<SSayPacket&>(*said).text, u"plain");
}

// "emit": every sample written again from its own log line gives its bytes; the prefixes name
// widths of their own; fields that fit no sample are refused.
TEST_F(WorldMessages, EmitWritesAMessageFromItsLoggedFields) {
    // The name and the logged line together form the input of emit. Comparing the rebuilt line as
    // well as the bytes shows that the result can be logged and written once more.
    for (const testserver::ServerMessage& sample : testserver::ServerSamples()) {
        SCOPED_TRACE(sample.name + " " + sample.line);
        testserver::ServerMessage built;
        std::string reason;
        ASSERT_TRUE(testserver::BuildEmitted(sample.name + " " + sample.line, &built, &reason)) << reason;
        EXPECT_EQ(built.payload, sample.payload);
        EXPECT_EQ(built.line, sample.line);
    }
    testserver::ServerMessage built;
    std::string reason;
    // After the C++ escapes the parser sees \" for a quote and \x09 for a tab. The escape takes
    // exactly two digits; otherwise the c behind it, itself a hex digit, would be swallowed.
    ASSERT_TRUE(testserver::BuildEmitted("SMessagePacket u8:3 str16:\"a \\\"b\\\" \\x09c\"", &built, &reason)) << reason;
    EXPECT_EQ(built.payload, testserver::SystemMessage(3, u"a \"b\" \tc").payload);
    // Each line breaks one rule: 256 does not fit the 8-bit kind, and others have fields in the
    // wrong order or too few, only one of two fields prefixed, an open quote, an unknown name,
    // characters directly after the closing quote, or a u64 prefix.
    for (const char* bad : {"SMessagePacket 256 \"x\"", "SMessagePacket \"x\" 1", "SMessagePacket 1",
                            "SMessagePacket u8:1 \"x\"", "SMessagePacket u8:1 str16:\"x", "NoSuchPacket 1",
                            "SMessagePacket 1 \"x\"}", "SMessagePacket 1 \"x\"2", "SMessagePacket u64:1 str16:\"x\""}) {
        EXPECT_FALSE(testserver::BuildEmitted(bad, &built, &reason)) << bad;
    }

    RawPlayer player;
    // This has to run before anyone enters, as it checks the answer given to an empty world.
    ASSERT_TRUE(server->Control("emit SMessagePacket 4 \"early\""));
    EXPECT_TRUE(server->WaitForLog("control without a player in the world: emit", 5000));
    ASSERT_TRUE(Enter(player, u"speaker", u"hunter2"));
    ASSERT_TRUE(server->Control("emit SMessagePacket 300 \"x\""));
    EXPECT_TRUE(server->WaitForLog("control: refused emit SMessagePacket 300", 5000));
    ASSERT_TRUE(server->Control("emit SMessagePacket 4 \"sent \\\"here\\\"\""));
    // The first system message the player gets is the last one emitted, so the refused line with
    // 300 sent nothing.
    auto message = player.Wait(SMessagePacket::kType);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(static_cast<SMessagePacket&>(*message).kind, 4);
    EXPECT_EQ(static_cast<SMessagePacket&>(*message).text, u"sent \"here\"");
}

}  // namespace
