/*
 * Checks the archive reader (pool, container and entry handles) against archives built in memory
 * and written to a test folder. Most archives come from the writer, but one is laid out by hand,
 * so that an error shared by reader and writer would still show. The parameterized tests run
 * twice, once with the archive mapped and once through a stream, and expect the same results
 * except for GetData. A test opens an archive into a pool slot first, and DATFile handles then
 * find it by slot number. Damaged and missing files must give one message box and a thrown error.
 */
#include <cerrno>
#include <cstring>
#include <random>
#include <thread>

#include "app/DATFile.h"
#include "app/DATFileContainer.h"
#include "app/Error.h"
#include "platform/UniAPI.h"
#include "tests/app/ArchiveTestSupport.h"
#include "tests/support/TestSeed.h"

using archivetest::Bytes;

namespace {

// Written from the file layout, not with the writer: count 3, two entries and the end record.
std::vector<uint8_t> HandWrittenArchive() {
    // The count is little-endian and includes the end record, so two entries give 3.
    std::vector<uint8_t> b = {0x03, 0x00, 0x00, 0x00};
    // One index record is 36 bytes: a 4-byte offset and a 32-byte name field. Copying at most 31
    // characters into a zeroed field keeps the closing NUL.
    auto record = [&b](std::initializer_list<uint8_t> offset, const char* name) {
        b.insert(b.end(), offset);
        char field[32] = {};
        std::strncpy(field, name, 31);
        b.insert(b.end(), field, field + 32);
    };
    record({0x70, 0x00, 0x00, 0x00}, "Alpha");     // 4 + 3 * 36 = 112
    record({0x73, 0x00, 0x00, 0x00}, "beta.txt");  // 112 + 3
    record({0x77, 0x00, 0x00, 0x00}, "");          // end: 115 + 4
    // The data of both entries back to back. Sizes are not stored but follow from the next
    // record's offset: 115 - 112 = 3 gives "abc" and 119 - 115 = 4 gives "defg".
    for (char c : std::string("abcdefg")) b.push_back(static_cast<uint8_t>(c));
    return b;
}

// Reads a whole entry from the start, since a length of -1 means the entry's full size. A handle
// that is not open reports size -1, which is raised to 0 here so that the buffer can still be
// made.
std::vector<uint8_t> ReadAll(DATFile& file) {
    std::vector<uint8_t> out(static_cast<size_t>(std::max(file.GetSize(), 0)));
    file.Lock();
    EXPECT_TRUE(file.Read(out.data(), -1));
    file.Unlock();
    return out;
}

// The parameter chooses between a mapped archive (true) and one read through a stream (false).
class Archive : public archivetest::ClientFolder, public ::testing::WithParamInterface<bool> {
protected:
    bool Mapped() const { return GetParam(); }
    // A failed ASSERT in this helper leaves only the helper, not the test that called it.
    void OpenSlot(int slot, const std::string& name, const std::vector<uint8_t>& bytes) {
        WriteBytes(name, bytes);
        ASSERT_TRUE(Pool().Open(slot, platform::FromUtf8(name), Mapped()));
    }
};

}  // namespace

TEST_P(Archive, ReadsHandWrittenArchive) {
    OpenSlot(3, "Hand.dat", HandWrittenArchive());
    DATFileContainer* archive = Pool().Get(3);
    // The end record is counted in the file but is not an entry.
    EXPECT_EQ(archive->GetEntryCount(), 2);
    EXPECT_EQ(archive->FindEntry(u"ALPHA"), 0);
    EXPECT_EQ(archive->FindEntry(u"Beta.TXT"), 1);
    EXPECT_EQ(archive->FindEntry(u"gamma"), -1);
    // A name must match in full; case is ignored, but the first four letters of "Alpha" are not
    // enough.
    EXPECT_EQ(archive->FindEntry(u"alph"), -1);

    DATFile file;
    file.OpenByName(3, u"beta.txt");
    EXPECT_EQ(file.GetSize(), 4);
    EXPECT_EQ(ReadAll(file), Bytes("defg"));
    // The open handle is used again without a Close and now stands for the other entry.
    file.OpenByIndex(3, 0);
    EXPECT_EQ(ReadAll(file), Bytes("abc"));
    file.Seek(1, 0);
    // The pointer follows the read position, so after a seek to 1 in "abc" it shows 'b'. A stream
    // has no memory to point into and gives null.
    EXPECT_EQ(file.GetData() != nullptr, Mapped());
    if (Mapped()) {
        EXPECT_EQ(file.GetData()[0], 'b');
    }
}

TEST_P(Archive, WriterRoundTrip) {
    worldgen::ArchiveWriter writer;
    std::mt19937 random(testsupport::TestSeed());
    std::vector<std::pair<std::string, std::vector<uint8_t>>> entries;
    for (int i = 0; i < 40; ++i) {
        // Since 101 is prime, the 40 numbers all differ, and they come out of order: 0, 37, 74, 10
        // and so on. The names are therefore unique but not sorted.
        std::string name = "Entry" + std::to_string(i * 37 % 101) + (i % 2 ? ".YPF" : ".bin");
        // Sizes run from 0 to 299, so an empty entry can occur too.
        std::vector<uint8_t> bytes(random() % 300);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
        writer.Add(std::string_view(name), bytes);
        entries.push_back({name, bytes});
    }
    OpenSlot(200, "World00.dat", writer.Build());
    EXPECT_EQ(Pool().Get(200)->GetEntryCount(), 40);
    for (const auto& [name, bytes] : entries) {
        DATFile file;
        file.OpenByName(200, platform::FromUtf8(name));
        ASSERT_TRUE(file.IsOpen()) << name;
        EXPECT_EQ(ReadAll(file), bytes) << name;
        DATFile byNumber;
        // The number is asked of the writer, so the test does not assume that entries keep the
        // order in which they were added.
        byNumber.OpenByIndex(200, writer.EntryNumber(name));
        EXPECT_EQ(ReadAll(byNumber), bytes) << name;
    }
}

TEST_P(Archive, EndRecordOnlyHasNoEntries) {
    OpenSlot(2, "Icon.dat", worldgen::ArchiveWriter().Build());
    EXPECT_EQ(Pool().Get(2)->GetEntryCount(), 0);
    EXPECT_EQ(Pool().Get(2)->FindEntry(u"anything"), -1);
    DATFile file;
    // Index 0 is the end record here. Opening it throws nothing and just leaves the handle closed,
    // unlike opening from an empty slot.
    file.OpenByIndex(2, 0);
    EXPECT_FALSE(file.IsOpen());
    char byte;
    // On a closed handle even a read of nothing fails, while on an open one it succeeds.
    EXPECT_FALSE(file.Read(&byte, 0));
    EXPECT_EQ(file.Tell(), -1);
    EXPECT_EQ(file.GetSize(), -1);
    EXPECT_EQ(file.GetData(), nullptr);
    EXPECT_FALSE(file.Close());
}

TEST_P(Archive, NamesOfThirtyTwoBytesAreAbsent) {
    worldgen::ArchiveWriter writer;
    // The longest name that fits: 31 bytes and the NUL fill the 32-byte field.
    const std::string longest(31, 'x');
    writer.Add(std::string_view(longest), Bytes("31"));
    OpenSlot(2, "Icon.dat", writer.Build());
    EXPECT_EQ(Pool().Get(2)->FindEntry(platform::FromUtf8(longest)), 0);
    EXPECT_EQ(Pool().Get(2)->FindEntry(platform::FromUtf8(longest + "x")), -1);
    // A NUL within the given length makes the name different from any stored one.
    EXPECT_EQ(Pool().Get(2)->FindEntryBytes(std::string_view("xxx\0", 4)), -1);
}

TEST_P(Archive, ReadAndSeekStayInsideTheEntry) {
    worldgen::ArchiveWriter writer;
    writer.Add(u"a", Bytes("0123456789"));
    writer.Add(u"b", Bytes("next"));
    OpenSlot(2, "Icon.dat", writer.Build());
    DATFile file;
    file.OpenByName(2, u"a");
    char buffer[16] = {};
    file.Lock();
    EXPECT_TRUE(file.Read(buffer, 1));
    // The length -1 stands for all 10 bytes, not for what is left: 1 + 10 goes past the end.
    EXPECT_FALSE(file.Read(buffer, -1)) << "the whole size no longer fits after one byte";
    EXPECT_EQ(file.Tell(), 1);
    EXPECT_FALSE(file.Read(buffer, 10));
    // This also shows that the two refused reads moved nothing, as the 9 bytes start at position
    // 1.
    EXPECT_TRUE(file.Read(buffer, 9));
    EXPECT_EQ(std::string(buffer, 9), "123456789");
    EXPECT_TRUE(file.Read(buffer, 0)) << "a read of nothing at the end succeeds";

    // Each case seeks to start, then seeks by offset from origin, and gives the expected result
    // and position. Origin 0 counts from the start, 1 from the current position and 2 backwards
    // from the end, so offset 3 gives 10 - 3 = 7. Only origin 2 reaches position 10 here; from 4,
    // a step of 6 is refused. The INT32 limits check that the sum does not wrap around.
    struct Case {
        int32_t start, offset;
        int origin;
        bool ok;
        int32_t tell;
    } cases[] = {
        {0, 0, 0, true, 0},     {0, 9, 0, true, 9},    {0, 10, 0, false, 0},  {0, -1, 0, false, 0},
        {0, 0, 2, true, 10},    {0, 10, 2, false, 0},  {0, 3, 2, true, 7},    {0, -1, 1, false, 0},
        {4, 5, 1, true, 9},     {4, 6, 1, false, 4},   {4, -4, 1, true, 0},   {4, 1, 3, false, 4},
        {0, INT32_MIN, 1, false, 0}, {9, INT32_MAX, 1, false, 9},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(file.Seek(c.start, 0));
        EXPECT_EQ(file.Seek(c.offset, c.origin), c.ok) << c.start << " " << c.offset << " " << c.origin;
        // A refused seek leaves the position where it was: from 4, a step of 6 still tells 4.
        EXPECT_EQ(file.Tell(), c.tell) << c.start << " " << c.offset << " " << c.origin;
    }
    file.Seek(0, 2);
    EXPECT_TRUE(file.Read(buffer, 0));
    EXPECT_FALSE(file.Read(buffer, 1)) << "never into the next entry";
    file.Unlock();
}

TEST_P(Archive, ReadSlotsRunOutAtOneHundredTwentyNine) {
    worldgen::ArchiveWriter writer;
    writer.Add(u"only", Bytes("x"));
    OpenSlot(2, "Icon.dat", writer.Build());
    // The handles are kept alive together, because each open one holds a read slot of the archive.
    std::vector<std::unique_ptr<DATFile>> handles;
    for (int i = 0; i < DATFileContainer::kReadSlots; ++i) {
        handles.push_back(std::make_unique<DATFile>());
        handles.back()->OpenByIndex(2, 0);
        ASSERT_TRUE(handles.back()->IsOpen());
    }
    DATFile extra;
    EXPECT_TRUE(archivetest::ThrownWin32Code([&extra] { extra.OpenByIndex(2, 0); })) << "the 129th handle";
    EXPECT_FALSE(extra.IsOpen());
    // A slot freed in the middle is found again, not just the last one handed out.
    EXPECT_TRUE(handles[57]->Close());
    extra.OpenByIndex(2, 0);
    EXPECT_TRUE(extra.IsOpen());
    // Reopening a handle gives its slot back first.
    handles[3]->OpenByName(2, u"only");
    // All slots are in use again at this point, since extra took the one that was freed.
    EXPECT_TRUE(handles[3]->IsOpen());
}

// Reads alternate between two handles in steps of two bytes. If a handle relied on where the other
// had left the stream, the letters would come out mixed up.
TEST_P(Archive, HandlesSharingAStreamKeepTheirOwnPositions) {
    worldgen::ArchiveWriter writer;
    writer.Add(u"one", Bytes("ABCDEFGH"));
    writer.Add(u"two", Bytes("abcdefgh"));
    OpenSlot(10, "Effect0.dat", writer.Build());
    DATFile one, two;
    one.OpenByName(10, u"one");
    two.OpenByName(10, u"two");
    std::string got;
    for (int i = 0; i < 4; ++i) {
        char pair[2];
        ASSERT_TRUE(one.Read(pair, 2));
        got.append(pair, 2);
        ASSERT_TRUE(two.Read(pair, 2));
        got.append(pair, 2);
    }
    EXPECT_EQ(got, "ABabCDcdEFefGHgh");
}

TEST_P(Archive, ThreadsOpenEntriesConcurrently) {
    worldgen::ArchiveWriter writer;
    // Each entry is 64 copies of its own letter, so a read from a wrong place shows in the bytes.
    for (int i = 0; i < 8; ++i) writer.Add(platform::FromUtf8("e" + std::to_string(i)), Bytes(std::string(64, 'a' + i)));
    OpenSlot(3, "Map.dat", writer.Build());
    // Opens, reads and drops a handle 500 times. The seed shifts the order, so that the threads
    // tend to be at different entries. Failure is returned and checked on the main thread.
    auto work = [](int seed) {
        for (int round = 0; round < 500; ++round) {
            DATFile file;
            const int entry = (seed + round) % 8;
            file.OpenByIndex(3, entry);
            char buffer[64];
            file.Lock();
            const bool read = file.Read(buffer, 64);
            file.Unlock();
            if (!read || buffer[63] != 'a' + entry) return false;
        }
        return true;
    };
    // Each thread writes only its own element, and the array is read after the joins, so it needs
    // no lock.
    bool results[4] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) threads.emplace_back([&results, &work, t] { results[t] = work(t); });
    for (std::thread& thread : threads) thread.join();
    for (bool ok : results) EXPECT_TRUE(ok);
}

namespace {

// Overwrites four bytes in place, lowest first, so 4 becomes 04 00 00 00. The vector must already
// reach to at + 4.
void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A plain function pointer is enough for make, as the lambdas below capture nothing.
struct Damage {
    const char* what;
    std::vector<uint8_t> (*make)();
};

// A sound archive to damage. Its count is at 0, its records at 4, 40 and 76, and its data starts
// at 112: 4 + 8 bytes, 124 in all.
std::vector<uint8_t> TwoEntries() {
    worldgen::ArchiveWriter writer;
    writer.Add(u"first", Bytes("1111"));
    writer.Add(u"second", Bytes("22222222"));
    return writer.Build();
}

// Each case breaks one rule of the layout. With a count of 4 the index would need 4 + 4 * 36 = 148
// bytes where the file has 124, and a cut at 50 ends inside the second record.
const Damage kDamages[] = {
    {"empty file", [] { return std::vector<uint8_t>(); }},
    {"shorter than the count", [] { return std::vector<uint8_t>{1, 0}; }},
    {"count 0", [] { return std::vector<uint8_t>{0, 0, 0, 0}; }},
    {"index past the end", [] { auto b = TwoEntries(); PutU32(b, 0, 4); return b; }},
    {"count near 2^32", [] { auto b = TwoEntries(); PutU32(b, 0, 0xFFFFFFF0u); return b; }},
    {"count of 2^32 - 1", [] { auto b = TwoEntries(); PutU32(b, 0, 0xFFFFFFFFu); return b; }},
    {"decreasing offsets", [] { auto b = TwoEntries(); PutU32(b, 4 + 36, 100); PutU32(b, 4, 110); return b; }},
    {"offset past the end", [] { auto b = TwoEntries(); PutU32(b, 4 + 72, 0x7FFFFFFF); return b; }},
    {"truncated data", [] { auto b = TwoEntries(); b.resize(b.size() - 3); return b; }},
    {"truncated index", [] { auto b = TwoEntries(); b.resize(50); return b; }},
    {"name without its NUL", [] { auto b = TwoEntries(); std::memset(&b[4 + 4], 'n', 32); return b; }},
};

}  // namespace

TEST_P(Archive, DamagedArchivesAreRefusedLikeMissingOnes) {
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.what);
        // The boxes add up over the loop, so they are cleared to let each case show exactly one.
        boxes_.clear();
        WriteBytes("Bad.dat", damage.make());
        // The container is built directly, without the pool, so the error comes from its
        // constructor.
        EXPECT_EQ(archivetest::ThrownWin32Code([this] { DATFileContainer archive(u"Bad.dat", Mapped()); }),
                  static_cast<uint32_t>(EBADMSG));
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].title, u"File Open Error");
        EXPECT_EQ(boxes_[0].text, u"Can't open file : Bad.dat");
    }
}

TEST_P(Archive, MissingFileIsReportedAndThrown) {
    EXPECT_TRUE(archivetest::ThrownWin32Code([this] { Pool().Open(9, u"Video.dat", Mapped()); }));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].title, u"File Open Error");
    EXPECT_EQ(boxes_[0].text, u"Can't open file : Video.dat");
    // A failed open leaves the slot empty.
    EXPECT_EQ(Pool().Get(9), nullptr);
}

// The names appear in the test output in place of 0 and 1.
INSTANTIATE_TEST_SUITE_P(MappedAndStream, Archive, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Mapped" : "Stream"; });

using ArchivePool = archivetest::ClientFolder;

TEST_F(ArchivePool, SlotsNamesAndTable) {
    WriteBytes("Human/mb000.dat", worldgen::ArchiveWriter().Build());
    WriteBytes("Icon.dat", worldgen::ArchiveWriter().Build());
    // The backslash in the name is taken as a folder separator and finds the file written as
    // Human/mb000.dat.
    EXPECT_TRUE(Pool().Open(14, u"Human\\mb000.dat", false));
    EXPECT_TRUE(Pool().Open(2, u"Icon.dat", false));
    EXPECT_FALSE(Pool().Open(2, u"Human\\mb000.dat", false)) << "an occupied slot keeps its archive";
    // Slots count from 0, so kSlots is the first number out of range. It is refused with false,
    // not with an error.
    EXPECT_FALSE(Pool().Open(DATFilePool::kSlots, u"Icon.dat", false));
    EXPECT_EQ(Pool().Find(u"ICON.DAT"), 2);
    EXPECT_EQ(Pool().Find(u"human\\MB000.dat"), 14);
    EXPECT_EQ(Pool().Find(u"Map.dat"), -1);
    EXPECT_EQ(Pool().Get(-1), nullptr);
    DATFile file;
    EXPECT_TRUE(archivetest::ThrownWin32Code([&file] { file.OpenByIndex(3, 0); })) << "an empty slot";
    Pool().CloseAll();
    EXPECT_EQ(Pool().Get(2), nullptr);
    EXPECT_EQ(Pool().Find(u"Icon.dat"), -1);

    const auto& table = DATFilePool::SlotTable();
    EXPECT_EQ(table.size(), 241u);
    // Gives an empty name for a slot that the table does not hold, as for 241 below.
    auto name = [&table](int slot) {
        for (const auto& file : table)
            if (file.slot == slot) return file.name;
        return std::u16string();
    };
    // The file number is the distance from the first slot of its group: mb000 is at 14, so slot 59
    // holds mb045.
    EXPECT_EQ(name(59), u"Human\\mb045.dat");
    EXPECT_EQ(name(136), u"Human\\w001.dat");
    EXPECT_EQ(name(199), u"Human\\s009.dat");
    EXPECT_EQ(name(213), u"World13.dat");
    EXPECT_EQ(name(239), u"Monster25.dat");
    EXPECT_EQ(name(241), u"");
}
