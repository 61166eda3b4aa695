// Every registered connection message against the test server's own side of it: the server's
// samples decode in the client and describe alike; client messages encode to what the server
// reads back; a payload cut short anywhere fails on both sides.
#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "net/PacketFactory.h"
#include "net/packets/AllPackets.h"
#include "platform/UniAPI.h"
#include "tests/net/CatalogSamples.h"
#include "tools/testserver/lib/Messages.h"
#include "tools/worldgen/lib/GameServers.h"

namespace {

using Bytes = std::vector<uint8_t>;

// gtest builds a new fixture object for each test, so no test sees a factory used by another. The
// code page is set to a fixed one before any text is turned into bytes or back, so the results
// don't hang on the machine's own setting.
class MessageRegistry : public ::testing::Test {
protected:
    MessageRegistry() {
        UniAPI::SetCurrentCodePage(437);
        factory.RegisterAll();
    }

    // The first byte chooses the class, and the whole payload, that byte included, goes to Decode.
    // Null means either an unknown code or a failed decode, and a half-decoded packet is freed on
    // the way out. An empty payload never reaches the factory: at(0) throws, so callers must pass
    // one byte or more.
    std::unique_ptr<SPacket> Decoded(const Bytes& payload) {
        std::unique_ptr<SPacket> packet(factory.Create(payload.at(0)));
        if (!packet || !packet->Decode(payload.data(), static_cast<uint32_t>(payload.size()))) return nullptr;
        return packet;
    }

    PacketFactory factory;
};

TEST_F(MessageRegistry, EveryServerSampleDecodesAndDescribesAlike) {
    std::set<std::string> covered;
    for (const testserver::ServerMessage& sample : testserver::ServerSamples()) {
        SCOPED_TRACE(sample.name + " " + std::to_string(sample.subType));
        const auto packet = Decoded(sample.payload);
        ASSERT_NE(packet, nullptr);
        EXPECT_STREQ(packet->GetName(), sample.name.c_str());
        EXPECT_EQ(packet->GetType(), sample.type);
        EXPECT_EQ(packet->Describe(), sample.line);
        covered.insert(sample.name);
        // A payload of 5 bytes is tried cut to 1, 2, 3 and 4 bytes. Length 0 is left out because
        // Decoded needs the type byte, and a one-byte message has no cuts to try.
        for (size_t n = 1; n < sample.payload.size(); ++n) {
            const Bytes cut(sample.payload.begin(), sample.payload.begin() + n);
            EXPECT_EQ(Decoded(cut), nullptr) << "cut to " << n;
        }
    }
    // Every registered server class has a sample.
    for (int code = 0; code < 256; ++code) {
        // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
        // Codes without a server class are passed over. The check goes by name, so several samples
        // of one class, one for each sub-type, count once.
        const ClassRecord* record = factory.GetServerClass(static_cast<uint8_t>(code));
        if (!record) continue;
        std::unique_ptr<SPacket> packet(factory.Create(static_cast<uint8_t>(code)));
        EXPECT_EQ(covered.count(packet->GetName()), 1u) << packet->GetName();
    }
}

TEST_F(MessageRegistry, TheServerListIsTheWorldsAndItsChecksumCoversTheInnerBytes) {
    const auto world = worldgen::TestGameServers(7000);
    const testserver::ServerMessage list = testserver::MultiServer(world.servers);
    // The two checks on the inner bytes form a chain: the test server wraps exactly what worldgen
    // encodes, and further down the client unwraps exactly those bytes again.
    EXPECT_EQ(list.inner, worldgen::EncodeGameServerList(world.servers));
    const auto packet = Decoded(list.payload);
    ASSERT_NE(packet, nullptr);
    const auto& servers = static_cast<SMultiServerPacket&>(*packet);
    EXPECT_EQ(servers.listBytes, list.inner);
    // This must stop the test when it fails, since the lines below index both servers.
    ASSERT_EQ(servers.servers.size(), 2u);
    EXPECT_EQ(servers.servers[1].name, u"Morvai Test 2");
    EXPECT_EQ(servers.servers[0].address, 0x0100007Fu);
}

// One client object per sub-type and language layout.
std::vector<std::pair<int, std::unique_ptr<CPacket>>> ClientSamples() {
    // The number in each pair is the language the server's reader must be told, because the bytes
    // alone don't say which layout they follow.
    std::vector<std::pair<int, std::unique_ptr<CPacket>>> out;
    // Takes ownership of the raw pointer, so each object below is handed over once and never
    // deleted by hand. It may still be filled through the pointer before the call.
    const auto add = [&](int language, CPacket* p) { out.emplace_back(language, p); };
    auto* version = new CVersionPacket();
    version->Set(102, 3);
    add(1, version);
    // The same number goes into the packet and into the pair, so that writer and reader use one
    // layout. If they differed, the reader would take the fields for those of the other language.
    for (int language : {1, 2}) {
        auto* user = new CNewUserPacket();
        user->languageIndex = language;
        user->userId = u"newbie";
        user->password = u"s3cret";
        user->firstDetail = u"Jo";
        user->secondDetail = u"Doe";
        user->ispCode = 4;
        user->clubAccount = u"club";
        add(language, user);
    }
    auto* login = new CLoginPacket();
    login->userId = u"tester";
    login->password = u"hunter2";
    add(1, login);
    auto* info = new CNewUserInfoPacket();
    info->firstChoice = 1;
    info->secondChoice = 2;
    info->colour[0] = 200;
    add(1, info);
    add(1, new CQuitPacket());
    add(1, new CMetaDataPacket());
    // The object added just before keeps its default sub-type; this one asks by name, which gives
    // the second form of the same message.
    auto* blob = new CMetaDataPacket();
    blob->subType = CMetaDataPacket::kRequest;
    blob->value = 1;
    blob->name = u"npc";
    add(1, blob);
    auto* transfer = new CTransferServerPacket();
    // The ticket has to hold something, as the server refuses an empty one.
    transfer->ticket.assign(16, 0x42);
    add(1, transfer);
    add(1, new CCancelNewUserPacket());
    auto* change = new CChangePasswordPacket();
    change->userId = u"tester";
    change->oldPassword = u"a";
    change->newPassword = u"b";
    add(1, change);
    auto* crash = new CExceptionPacket();
    crash->kind = 2;
    // The line break and the quotes are there for the descriptions: both sides must write such
    // characters alike in their one-line texts.
    crash->text = u"Crash at 0x1234\r\n\"quoted\"";
    add(1, crash);
    add(1, new CStipulationPacket());
    // These are the two sub-types the server accepts; 2 is among the refused payloads of the last
    // test.
    for (uint8_t sub : {0, 1}) {
        auto* list = new CMultiServerPacket();
        list->subType = sub;
        list->serverId = 1;
        add(1, list);
    }
    add(1, new CBrowserPacket());
    for (auto& packet : CatalogClientSamples()) out.emplace_back(1, std::move(packet));
    return out;
}

TEST_F(MessageRegistry, EveryClientMessageIsReadBackAlikeByTheServer) {
    std::set<uint8_t> covered;
    for (auto& [language, packet] : ClientSamples()) {
        SCOPED_TRACE(packet->GetName());
        Bytes buffer(10000);
        // Goes in as the room in the buffer and comes back as the bytes written. The buffer is
        // then cut to that size, so the reader can't run on into the unused zeros.
        uint32_t length = 10000;
        ASSERT_TRUE(packet->Encode(buffer.data(), &length));
        buffer.resize(length);
        testserver::ClientMessage read;
        std::string reason;
        ASSERT_TRUE(testserver::ReadClientMessage(buffer.data(), buffer.size(), language, &read, &reason, CatalogForm(*packet)))
            << reason;
        EXPECT_EQ(read.name, packet->GetName());
        // Equal texts could still hide bytes left over at the end, so the reader must also have
        // used up the whole message.
        EXPECT_EQ(read.consumed, buffer.size());
        EXPECT_EQ(read.line, packet->Describe());
        // Must come before the skip below, or the transfer message would count as having no
        // sample.
        covered.insert(packet->GetType());
        if (packet->GetType() == CTransferServerPacket::kType) continue;  // its length is the frame's
        // Runs up to one byte short of the whole message, so a message that is only its type byte
        // is not cut at all.
        for (size_t n = 1; n < buffer.size(); ++n) {
            testserver::ClientMessage cut;
            const bool whole = testserver::ReadClientMessage(buffer.data(), n, language, &cut, &reason, CatalogForm(*packet));
            EXPECT_FALSE(whole) << "cut to " << n;
        }
    }
    for (int code = 0; code < 256; ++code) {
        if (factory.GetClientClass(static_cast<uint8_t>(code))) {
            EXPECT_EQ(covered.count(static_cast<uint8_t>(code)), 1u) << code;
        }
    }
}

TEST_F(MessageRegistry, TheServerRefusesWhatTheLayoutsForbid) {
    struct Case {
        const char* name;
        Bytes payload;
    };
    // The first byte of each payload is the message type and the rest its body. Only the ticket
    // case has no body.
    const Case cases[] = {
        {"list sub-type 2", {87, 2}},
        {"version letter", {0, 0, 102, 'B', 'E'}},
        {"version region", {0, 0, 102, 'A', 'X'}},
        {"empty ticket", {16}},
        {"unknown type", {1, 0}},
    };
    for (const Case& c : cases) {
        testserver::ClientMessage read;
        // Fresh for each case, so a text found in it afterwards comes from this refusal and not
        // from the one before.
        std::string reason;
        EXPECT_FALSE(testserver::ReadClientMessage(c.payload.data(), c.payload.size(), 1, &read, &reason)) << c.name;
        EXPECT_FALSE(reason.empty()) << c.name;
    }
}

}  // namespace
