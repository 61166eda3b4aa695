// The server list file: a hand-written file read back, the saved bytes, failures that empty the
// list or keep the old file, and the checksums the login server compares.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "net/MultiServerInfo.h"
#include "platform/UniAPI.h"
#include "tests/support/TempDir.h"
#include "tools/worldgen/lib/GameServers.h"
#include "tools/worldgen/lib/ServerListFile.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Built from iterators and not from a C string, since the records are full of zero bytes that
// would end the text early.
std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Each test gets a folder and a list of its own, and the list reads and writes Server.dat in that
// folder.
class ServerListFile : public ::testing::Test {
protected:
    ServerListFile() : list(dir.WJoin(".")) { UniAPI::SetCurrentCodePage(437); }

    // A file that isn't there gives the same empty result as an empty one, so the tests compare
    // with bytes that hold at least the count.
    Bytes Saved() const {
        const auto text = dir.ReadFile("Server.dat");
        return text ? Bytes(text->begin(), text->end()) : Bytes{};
    }

    // Must stay above the list: members are built in this order, and the list's path is taken from
    // the folder.
    testsupport::TempDir dir;
    MultiServerInfo list;
};

// One record by the file's table: id 9, 127.0.0.1, port 7000, attribute 2, name "Ab", texts "" and
// "c", terms "Hi".
const Bytes kOneRecord{1, 9, 1, 0, 0, 0x7F, 0x1B, 0x58, 2, 2, 'A', 0, 'b', 0, 0, 1, 'c', 0, 0, 2, 'H', 0, 'i', 0};

TEST_F(ServerListFile, AHandWrittenFileIsReadAndSavedAlike) {
    dir.WriteFile("Server.dat", Str(kOneRecord));
    ASSERT_TRUE(list.Load());
    ASSERT_EQ(list.GetCount(), 1u);
    const ServerInfo* info = list.Find(9);
    ASSERT_NE(info, nullptr);
    // The numbers lie in the file high byte first: 01 00 00 7F is this address and 1B 58 is 27 *
    // 256 + 88 = 7000. The characters take two bytes each, low byte first.
    EXPECT_EQ(info->address, 0x0100007Fu);
    EXPECT_EQ(info->port, 7000);
    EXPECT_EQ(info->attribute, 2);
    EXPECT_EQ(info->name, u"Ab");
    EXPECT_EQ(info->secondText, u"c");
    // The terms have a length of two bytes, 00 02, where the other texts have one. Lengths count
    // characters and not bytes.
    EXPECT_EQ(info->terms, u"Hi");
    ASSERT_TRUE(list.Save());
    EXPECT_EQ(Saved(), kOneRecord);

    // The ping time is never stored.
    list.SetPingTime(9, 12);
    EXPECT_EQ(list.Find(9)->pingTime, 12u);
    ASSERT_TRUE(list.Save());
    EXPECT_EQ(Saved(), kOneRecord);
}

TEST_F(ServerListFile, EmptyListsAndEmptyNamesAreSingleZeroBytes) {
    ASSERT_TRUE(list.Save());
    EXPECT_EQ(Saved(), Bytes{0});
    EXPECT_TRUE(list.Load());
    EXPECT_EQ(list.GetCount(), 0u);

    list.Add(1, ServerInfo{});
    ASSERT_TRUE(list.Save());
    // The count, the id, four bytes of address, two of port, the attribute, three text lengths of
    // one byte and the two-byte terms length make 14 bytes.
    EXPECT_EQ(Saved(), (Bytes{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ServerListFile, ABrokenOrMissingFileLeavesNoRecords) {
    EXPECT_FALSE(list.Load());
    // A differently cased name is another file.
    dir.WriteFile("server.dat", Str(kOneRecord));
    EXPECT_FALSE(list.Load());

    // Taking 5 bytes off leaves half of the terms' length, and taking 1 off leaves half of the
    // last character. The third case promises two records and ends after the first id; the last
    // lacks even the count.
    const Bytes cases[] = {
        Bytes(kOneRecord.begin(), kOneRecord.end() - 5),  // the last record lacks its terms
        Bytes(kOneRecord.begin(), kOneRecord.end() - 1),
        Bytes{2, 9},
        Bytes{},
    };
    for (const Bytes& bytes : cases) {
        // A good list is loaded first, so the count of 0 below shows that the failed load emptied
        // it.
        dir.WriteFile("Server.dat", Str(kOneRecord));
        ASSERT_TRUE(list.Load());
        dir.WriteFile("Server.dat", Str(bytes));
        EXPECT_FALSE(list.Load()) << bytes.size();
        EXPECT_EQ(list.GetCount(), 0u) << bytes.size();
    }
}

TEST_F(ServerListFile, AnOversizedFileOrAFolderCountsAsMissing) {
    // A good list padded past the largest file a save writes: refused unread, with a word on
    // standard error.
    dir.WriteFile("Server.dat", Str(kOneRecord));
    // The padding is zeros behind an intact record, one byte over the limit, so the refusal comes
    // from the size and not from the record.
    std::filesystem::resize_file(dir.Join("Server.dat"), MultiServerInfo::kMaxFile + 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(list.Load());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Server.dat is larger than"), std::string::npos);
    EXPECT_EQ(list.GetCount(), 0u);

    std::filesystem::remove(dir.Join("Server.dat"));
    dir.MakeDir("Server.dat");
    EXPECT_FALSE(list.Load());
    EXPECT_EQ(list.GetCount(), 0u);
}

TEST_F(ServerListFile, AFailedSaveKeepsTheOldFile) {
    dir.WriteFile("Server.dat", Str(kOneRecord));
    // The count is one byte, so a file holds 255 records at most. Add takes the 256th and only
    // Save refuses.
    for (int i = 0; i < 256; ++i) list.Add(static_cast<uint8_t>(i), ServerInfo{});
    EXPECT_FALSE(list.Save());
    EXPECT_EQ(Saved(), kOneRecord);

    MultiServerInfo big(dir.WJoin("."));
    ServerInfo huge;
    huge.terms.assign(65535, u'x');
    // Nine records and terms of 65535 characters are each allowed, but the terms alone come to 9 *
    // 65535 * 2 = 1179630 bytes, and the save is refused for its size.
    for (int i = 0; i < 9; ++i) big.Add(static_cast<uint8_t>(i), huge);
    EXPECT_FALSE(big.Save());
    EXPECT_EQ(Saved(), kOneRecord);
}

TEST_F(ServerListFile, RecordsAreFoundByIdAndTextsKeepTheirLimit) {
    ServerInfo first;
    first.name = u"first";
    ServerInfo second;
    second.name = u"second";
    list.Add(4, first);
    // A second record with the same id is kept and not merged: Find returns the one added first,
    // while GetIds and the count include both.
    list.Add(4, second);
    list.Add(5, second);
    EXPECT_EQ(list.Find(4)->name, u"first");
    EXPECT_EQ(list.Find(6), nullptr);
    // Longer than the result and filled with other ids, to show that GetIds replaces the contents
    // and sets the size itself.
    std::vector<uint8_t> ids{9, 9, 9, 9};
    list.GetIds(ids);
    EXPECT_EQ(ids, (std::vector<uint8_t>{4, 4, 5}));

    // Cut to 65535 characters, the most that the two-byte length can tell.
    list.SetText(5, std::u16string(70000, u'y'));
    EXPECT_EQ(list.Find(5)->terms.size(), 65535u);
    // Setting something for an unknown id does nothing; above all it adds no record, so the count
    // stays at 3.
    list.SetText(6, u"nobody");
    list.SetPingTime(6, 1);
    EXPECT_EQ(list.GetCount(), 3u);
}

TEST_F(ServerListFile, ChecksumsCoverWhatTheServerSends) {
    ServerInfo main;
    main.address = 0x0100007F;
    main.port = 7000;
    main.name = u"Main";
    main.terms = u"Not in the checksum";
    ServerInfo b;
    b.address = 0x0100000A;
    b.port = 80;
    b.attribute = 3;
    b.name = u"B";
    b.firstText = u"x";
    list.Add(2, main);
    list.Add(7, b);
    // zlib's crc32 of 02 | 02 01 00 00 7F 1B 58 00 04 "Main" 00 00 | 07 01 00 00 0A 00 50 03 01 "B"
    // 01 "x" 00, worked out apart.
    EXPECT_EQ(list.ListCrc(), 0x423B6F80u);
    EXPECT_EQ(list.TextCrc(2), static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>("Not in the checksum"), 19)));
    // The crc32 of no bytes is 0, so empty terms and an unknown id give the same answer and
    // callers can't tell them apart.
    EXPECT_EQ(list.TextCrc(7), 0u);
    EXPECT_EQ(list.TextCrc(8), 0u);
}

TEST_F(ServerListFile, TheTestWorldsFileMatchesTheTestServersChecksums) {
    const worldgen::GameServerSet world = worldgen::TestGameServers(7100);
    worldgen::WriteServerListFile(dir.Join("Server.dat"), world);
    ASSERT_TRUE(list.Load());
    // The file comes from worldgen's own writer, so the loaded list has to give the checksum of
    // bytes that the client had no hand in.
    const Bytes inner = worldgen::EncodeGameServerList(world.servers);
    EXPECT_EQ(list.ListCrc(), static_cast<uint32_t>(crc32(0, inner.data(), static_cast<uInt>(inner.size()))));
    const std::string terms = UniAPI::ToCodePage(world.terms);
    EXPECT_EQ(list.TextCrc(0), static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(terms.data()),
                                                           static_cast<uInt>(terms.size()))));
}

}  // namespace
