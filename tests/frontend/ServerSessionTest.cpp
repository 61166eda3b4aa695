// The session steps without a connection: the version below 18 asks for the list at once,
// terms for display, the web-address rule; the hand-over of script messages to their host.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "app/Event.h"
#include "app/MetaDataMan.h"
#include "frontend/ScriptHook.h"
#include "frontend/ServerSession.h"
#include "net/NetServices.h"
#include "net/packets/SMetaDataPacket.h"
#include "net/packets/SScriptPacket.h"
#include "net/packets/SStipulationPacket.h"
#include "net/packets/SVersionCheckPacket.h"
#include "platform/Text.h"
#include "tests/support/TempDir.h"
#include "tools/worldgen/lib/MetaDataWriter.h"
#include "tools/worldgen/lib/TextWriters.h"

namespace {

using Bytes = std::vector<uint8_t>;

void PutName(Bytes& out, const std::string& name) {
    out.push_back(static_cast<uint8_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
}
void PutU32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

std::unique_ptr<SMetaDataPacket> ListMessage(const std::vector<std::pair<std::string, uint32_t>>& entries) {
    Bytes body{SMetaDataPacket::kType, SMetaDataPacket::kList, 0, 0, static_cast<uint8_t>(entries.size())};
    for (const auto& [name, crc] : entries) {
        PutName(body, name);
        PutU32(body, crc);
    }
    auto packet = std::make_unique<SMetaDataPacket>();
    EXPECT_TRUE(packet->Decode(body.data(), static_cast<uint32_t>(body.size())));
    return packet;
}

std::unique_ptr<SMetaDataPacket> BlobMessage(const std::string& name, const Bytes& packed, uint32_t crc) {
    Bytes body{SMetaDataPacket::kType, SMetaDataPacket::kBlob, 0};
    PutName(body, name);
    PutU32(body, crc);
    body.push_back(static_cast<uint8_t>(packed.size() >> 8));
    body.push_back(static_cast<uint8_t>(packed.size()));
    body.insert(body.end(), packed.begin(), packed.end());
    auto packet = std::make_unique<SMetaDataPacket>();
    EXPECT_TRUE(packet->Decode(body.data(), static_cast<uint32_t>(body.size())));
    return packet;
}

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
        {u"javascript:x", false}, {u"http:", false}, {u"", false}, {u"http://a b", false},
        {u"http://\u00e9t\u00e9", false}, {u"https://a\tb", false}, {u"http://a~%20!", true},
    };
    for (const auto& [address, web] : cases) EXPECT_EQ(ServerSession::IsWebAddress(address), web);
}

TEST(ServerSession, OnlyBlobsAskedForInTheOpenListAreKept) {
    testsupport::TempDir folder;
    MetaDataMan cache(platform::FromUtf8(folder.Path()));
    const Bytes inflated = worldgen::BuildMetaDataBlob({{u"Sword", {u"Sharp."}}});
    const Bytes packed = worldgen::ZlibCompress(inflated);
    const uint32_t crc = worldgen::Crc32(inflated);
    ServerSession session;
    int ends = 0;
    const auto end = [&] { ++ends; };

    // Before any list, and within a list: a flood of blobs nobody asked for.
    session.OnMetaData(*BlobMessage("Early", packed, crc), end);
    session.OnMetaData(*ListMessage({{"Items", crc}, {"Items", crc}}), end);
    EXPECT_EQ(session.PendingMetaData(), 1u);
    for (int i = 0; i < 300; ++i) session.OnMetaData(*BlobMessage("x" + std::to_string(i), packed, crc), end);
    EXPECT_EQ(session.PendingMetaData(), 1u);
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(std::filesystem::exists(folder.Join("temp")));
    EXPECT_EQ(cache.GetElem(u"x0"), nullptr);
    EXPECT_EQ(cache.GetElem(u"Early"), nullptr);

    // The asked blob ends the list; a second copy of it is dropped.
    session.OnMetaData(*BlobMessage("Items", packed, crc), end);
    EXPECT_EQ(ends, 1);
    ASSERT_NE(cache.GetElem(u"Items"), nullptr);
    session.OnMetaData(*BlobMessage("Items", packed, crc), end);
    EXPECT_EQ(ends, 1);
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Join("temp"))) files += entry.is_regular_file();
    EXPECT_EQ(files, 2u);  // the blob and the index
}

// "Server.dat" a folder stands for a read-only game folder or a full disk.
TEST(ServerSession, AListThatCannotBeSavedStillLeadsToTheTerms) {
    testsupport::TempDir folder;
    folder.MakeDir("Server.dat");
    ServerSession session(platform::FromUtf8(folder.Path()));
    MultiServerInfo list = session.MakeList();
    ServerInfo info;
    info.name = u"First";
    list.Add(0, info);
    testing::internal::CaptureStderr();
    session.StoreList(list);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("could not be saved"), std::string::npos);

    SStipulationPacket terms;
    terms.subType = SStipulationPacket::kText;
    terms.text = u"Be\tkind.";
    std::u16string shown;
    testing::internal::CaptureStderr();
    session.OnStipulation(terms, 0, [&](const std::u16string& text) { shown = text; });
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown, u"Be\rkind.");

    // The terms are kept with the list: a checksum that matches shows them without asking.
    SStipulationPacket checksum;
    checksum.subType = SStipulationPacket::kChecksum;
    MultiServerInfo withTerms = list;
    withTerms.SetText(0, terms.text);
    checksum.crc = withTerms.TextCrc(0);
    shown.clear();
    testing::internal::CaptureStderr();
    session.OnStipulation(checksum, 0, [&](const std::u16string& text) { shown = text; });
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown, u"Be\rkind.");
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
