/*
 * Checks the comparison of file sizes on disk with a list kept in an archive. A test creates
 * files, stores a list with List, which opens the archive in pool slot 0, and then calls
 * CheckSizes. An empty answer means no problem; otherwise the text holds a header, the names of
 * the failing files and the caller's footer. Lines have a name, a tab and a size, and backslashes
 * in names stand for folder separators.
 */
#include "app/DATFilePool.h"
#include "tests/app/ArchiveTestSupport.h"
#include "tools/worldgen/lib/TextWriters.h"

namespace {

class SizeCheck : public archivetest::ClientFolder {
protected:
    // Basic.dat with the list as entry 6, built from raw UTF-16 text after the byte-order mark.
    void List(std::u16string_view text) {
        std::vector<uint8_t> list = {0xFF, 0xFE};
        worldgen::AppendUtf16(list, text);
        worldgen::ArchiveWriter basic;
        // Six empty entries take the indices 0 to 5, which puts the list at index 6.
        for (int i = 0; i < 6; ++i) basic.Add(platform::FromUtf8("e" + std::to_string(i)), {});
        basic.Add(u"e6", list);
        WriteBytes("Basic.dat", basic.Build());
        ASSERT_TRUE(Pool().Open(0, u"Basic.dat", false));
    }
    // Only the length matters, so the content is a filler.
    void File(const std::string& name, size_t size) { WriteBytes(name, std::vector<uint8_t>(size, 'z')); }
};

}  // namespace

TEST_F(SizeCheck, MatchingFilesPass) {
    File("Icon.dat", 40);
    File("Human/mb000.dat", 77);
    List(u"Icon.dat\t40\r\nHuman\\mb000.dat\t77\r\n");
    EXPECT_EQ(DATFilePool::CheckSizes(u"footer"), u"");
}

TEST_F(SizeCheck, WriterListOfWrittenFilesPasses) {
    File("Map.dat", 1234);
    File("Human/wb001.dat", 5);
    List(std::u16string(u"Map.dat\t1234\r\n") + u"Human\\wb001.dat\t5\r\n");
    const auto bytes = worldgen::BuildSizeList(worldgen::SizeListOf(folder_, {u"Map.dat", u"Human\\wb001.dat"}));
    std::vector<uint8_t> expected = {0xFF, 0xFE};
    worldgen::AppendUtf16(expected, u"Map.dat\t1234\r\nHuman\\wb001.dat\t5\r\n");
    // The writer's bytes equal the hand-made text that CheckSizes accepts, so the two sides agree
    // on the format.
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(DATFilePool::CheckSizes(u"footer"), u"");
}

TEST_F(SizeCheck, FirstProblemChoosesTheHeader) {
    File("Wrong.dat", 10);
    File("Right.dat", 3);
    struct Case {
        std::u16string list;
        std::u16string message;
    } cases[] = {
        {u"Missing.dat\t5\r\nWrong.dat\t11\r\nRight.dat\t3\r\n",
         u"Fail to Open DAT Files : \n\nMissing.dat\nWrong.dat\n\nPlease repair."},
        {u"Wrong.dat\t11\r\nMissing.dat\t5\r\n",
         u"DAT File Error : \n\nWrong.dat\nMissing.dat\n\nPlease repair."},
        {u"Right.dat\t3\r\n\r\nMissing.dat\t5\r\n", u""},
        {u"Right.dat\t3", u""},
        {u"Right.dat\t3\rX", u""},
        {u"no size here\r\nRight.dat\t3\r\n", u""},
    };
    // The first failure picks the header, one for a missing file and one for a wrong size, and
    // later failures of either kind only add their names. A blank line ends the list: the missing
    // file after it goes unreported.
    for (const Case& c : cases) {
        // The old pool goes first, since each pass writes a new Basic.dat and opens it in slot 0
        // again.
        pool_.reset();
        List(c.list);
        EXPECT_EQ(DATFilePool::CheckSizes(u"Please repair."), c.message) << platform::ToUtf8(c.list);
    }
}

// Names that lead out of the program folder are never opened, even when the file is there.
TEST_F(SizeCheck, NamesOutsideTheProgramFolderAreNotOpened) {
    File("Right.dat", 3);
    File("Right..dat", 7);
    File("Human/x.dat", 1);
    const std::u16string here = platform::FromUtf8(folder_.filename().string());
    // The forms are a way up and back in, a step up in the middle, a full path, a leading
    // separator and a drive letter. The size listed for them is the true 3 bytes of Right.dat, so
    // a name that got through to it would give an empty answer and fail the test.
    const std::u16string names[] = {u"..\\" + here + u"\\Right.dat", u"Human\\..\\Right.dat",
                                    platform::FromUtf8(folder_.string()) + u"/Right.dat", u"\\Right.dat",
                                    u"C:Right.dat"};
    for (const std::u16string& name : names) {
        pool_.reset();
        List(name + u"\t3\r\n");
        EXPECT_EQ(DATFilePool::CheckSizes(u"F"), u"Fail to Open DAT Files : \n\n" + name + u"\n\nF")
            << platform::ToUtf8(name);
    }
    pool_.reset();
    List(u"Human\\x.dat\t1\r\nRight..dat\t7\r\n");
    EXPECT_EQ(DATFilePool::CheckSizes(u"F"), u"") << "dots inside a name are no way out";
}

TEST_F(SizeCheck, LongListsAndNamesStayBounded) {
    std::u16string list;
    // With a line break each, these names alone come to 10 * 13 + 90 * 14 + 300 * 15 = 5890
    // characters.
    for (int i = 0; i < 400; ++i) list += platform::FromUtf8("Missing" + std::to_string(i) + ".dat\t1\r\n");
    list += std::u16string(3000, u'n') + u"\t1\r\n";
    List(list);
    const std::u16string footer = u"Please repair.";
    const std::u16string message = DATFilePool::CheckSizes(footer);
    EXPECT_LE(message.size(), DATFilePool::kMaxSizeMessage);
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the message.
    EXPECT_EQ(message.rfind(u"Fail to Open DAT Files : \n\nMissing0.dat\nMissing1.dat\n", 0), 0u);
    // The footer stays whole however many names are dropped, so its room has to be kept free while
    // names are added.
    EXPECT_EQ(message.substr(message.size() - footer.size() - 1), u"\n" + footer);
    EXPECT_EQ(message.find(u"nnnn"), std::u16string::npos) << "names that do not fit are left out";
}
