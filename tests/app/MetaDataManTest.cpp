// The server-metadata cache: blobs and the index on disk, the order in which the metadata
// handlers call it, hostile index rows and the text lookups.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <deque>
#include <filesystem>
#include <memory>

#include "app/LanguageMan.h"
#include "app/MetaDataMan.h"
#include "platform/File.h"
#include "platform/Text.h"
#include "tests/app/ArchiveTestSupport.h"
#include "tools/worldgen/lib/MetaDataWriter.h"
#include "tools/worldgen/lib/TextWriters.h"

namespace {

namespace fs = std::filesystem;
using worldgen::MetaDataGroup;

// A blob as the server would send it. The checksum covers the inflated bytes, not the packed ones,
// so it can only be checked after inflating.
struct Blob {
    std::vector<uint8_t> packed;
    uint32_t crc;
};

Blob MakeBlob(const std::vector<MetaDataGroup>& groups) {
    const std::vector<uint8_t> inflated = worldgen::BuildMetaDataBlob(groups);
    return {worldgen::ZlibCompress(inflated), worldgen::Crc32(inflated)};
}

// Stands in for the metadata message handlers on a real folder. OnList and OnBlob call the cache
// in the handlers' order: load the index, try the cached file of each listed name, then store and
// load what was asked for. SaveIndex is left to the tests, because what a later NewCache finds
// depends on it.
class MetaData : public archivetest::ClientFolder {
protected:
    void SetUp() override {
        ClientFolder::SetUp();
        worldgen::StringTableWriter strings;
        // TextLookups expects these two texts when a help lookup finds nothing: 487 for index 0
        // and 486 for higher indices.
        strings.Set(1, 486, u"no more help");
        strings.Set(1, 487, u"no help");
        worldgen::ArchiveWriter basic;
        basic.Add(u"Strings.txt", strings.Build());
        WriteBytes("Basic.dat", basic.Build());
        ASSERT_TRUE(Pool().Open(0, u"Basic.dat", false));
        language_ = std::make_unique<LanguageMan>(1);
        NewCache();
    }
    void TearDown() override {
        // The reverse of the order in SetUp: the cache goes before the language object, and both
        // go before the base class tears down.
        cache_.reset();
        language_.reset();
        ClientFolder::TearDown();
    }

    // A fresh cache object over the same folder, as at the next start of the client.
    void NewCache() {
        // Destroys the old cache before the new one is built; a plain assignment would have both
        // alive for a moment. SaveTempFile and MetaDataElem are not told which cache they work
        // for, so there should be just one.
        cache_.reset();
        cache_ = std::make_unique<MetaDataMan>(platform::FromUtf8(folder_.string()), [this] {
            // File numbers come from the test's own list first and then count up from 100, which
            // makes file names predictable: 5 gives "temp5".
            if (numbers_.empty()) return next_++;
            const int n = numbers_.front();
            numbers_.pop_front();
            return n;
        });
    }

    fs::path Temp(const std::string& name = {}) const { return folder_ / "temp" / name; }

    // The list message: the names whose blobs the handler asks for.
    std::vector<std::u16string> OnList(const std::vector<std::pair<std::u16string, uint32_t>>& list) {
        std::vector<std::u16string> asked;
        // Without a usable index no cached file is tried, and all listed names are asked for.
        const bool indexed = cache_->LoadIndex();
        for (const auto& [name, crc] : list) {
            auto elem = std::make_unique<MetaDataElem>();
            if (indexed && elem->LoadTempFile(name, crc)) {
                // The release hands the element to the cache. One that failed to load stays with
                // the unique_ptr and is deleted at the end of the round.
                cache_->AddElem(elem.release());
            } else {
                asked.push_back(name);
            }
        }
        return asked;
    }
    // A blob message.
    bool OnBlob(const std::u16string& name, const Blob& blob) {
        // The copy below has no bound of its own, so the packed data must fit in kMaxInflated
        // bytes.
        auto buffer = std::make_unique<uint8_t[]>(MetaDataElem::kMaxInflated);
        std::copy(blob.packed.begin(), blob.packed.end(), buffer.get());
        // The blob goes to disk first and is then read back and checked, the same way OnList reads
        // it in a later session. A blob that fails the check is never added.
        MetaDataMan::SaveTempFile(name, std::move(buffer), static_cast<uint32_t>(blob.packed.size()));
        auto elem = std::make_unique<MetaDataElem>();
        if (!elem->LoadTempFile(name, blob.crc)) return false;
        cache_->AddElem(elem.release());
        return true;
    }
    std::u16string Text(const std::u16string& elem, const std::u16string& group, uint16_t index) {
        char16_t out[MetaDataMan::kTextCapacity];
        // The '?' tells a lookup that wrote an empty text from one that wrote nothing.
        out[0] = u'?';
        cache_->GetElemText(elem, group, index, out);
        return out;
    }
    // Starts from a category, which may be spread over several elements, whereas Text names one
    // element directly.
    std::u16string Lookup(const std::u16string& category, const std::u16string& name, uint16_t index) {
        char16_t out[MetaDataMan::kTextCapacity];
        out[0] = u'?';
        cache_->GetText(category, name, index, out);
        return out;
    }

    std::unique_ptr<LanguageMan> language_;
    std::unique_ptr<MetaDataMan> cache_;
    // Numbers for the next file names, taken from the front. One name can use up several when a
    // number is already taken.
    std::deque<int> numbers_;
    int next_ = 100;
};

const Blob kItems = MakeBlob({{u"Sword", {u"A sharp blade.", u"Heavy."}}});
const Blob kSkills = MakeBlob({{u"Heal", {u"Restores life."}}});

}  // namespace

TEST_F(MetaData, EmptyCacheFetchesAllThenOnlyChangedBlobs) {
    const std::vector<std::pair<std::u16string, uint32_t>> list = {{u"Items", kItems.crc},
                                                                     {u"Skills", kSkills.crc}};
    EXPECT_EQ(OnList(list), (std::vector<std::u16string>{u"Items", u"Skills"}));
    ASSERT_TRUE(OnBlob(u"Items", kItems));
    ASSERT_TRUE(OnBlob(u"Skills", kSkills));
    // Without this the next cache would find no index, and would not know which file belongs to
    // which name.
    cache_->SaveIndex();
    EXPECT_EQ(Text(u"Items", u"Sword", 1), u"Heavy.");

    // Next session: the index names both, and matching checksums fetch nothing.
    NewCache();
    EXPECT_TRUE(OnList(list).empty());
    EXPECT_EQ(Text(u"Skills", u"Heal", 0), u"Restores life.");

    // A changed blob on the server: the cached one is deleted at once and asked for again.
    NewCache();
    // The file name is fetched before OnList, because the mismatch there drops the file. A fresh
    // cache knows no names until LoadIndex has run.
    const std::u16string itemsFile = [&] {
        cache_->LoadIndex();
        return cache_->GetFileName(u"Items");
    }();
    ASSERT_TRUE(fs::exists(Temp(platform::ToUtf8(itemsFile))));
    // A checksum one higher is enough to mismatch, while Skills still matches and is not asked
    // for.
    EXPECT_EQ(OnList({{u"Items", kItems.crc + 1}, {u"Skills", kSkills.crc}}),
              std::vector<std::u16string>{u"Items"});
    EXPECT_FALSE(fs::exists(Temp(platform::ToUtf8(itemsFile))));
    EXPECT_EQ(cache_->GetElem(u"Items"), nullptr);
}

TEST_F(MetaData, BlobsThatCannotMatchTheirChecksum) {
    // One byte over the limit, with a correct checksum, so that only the size can be the reason
    // for refusing it.
    const std::vector<uint8_t> big(MetaDataElem::kMaxInflated + 1, 'x');
    // The first eight bytes of a good stream: a valid beginning without an end.
    const std::vector<uint8_t> damaged(kItems.packed.begin(), kItems.packed.begin() + 8);
    struct Case {
        const char* what;
        std::vector<uint8_t> packed;
        uint32_t crc;
    } cases[] = {
        {"inflates past 1 MB", worldgen::ZlibCompress(big), worldgen::Crc32(big)},
        {"cut stream", damaged, kItems.crc},
        {"not zlib", {1, 2, 3}, 5},
    };
    for (const Case& c : cases) {
        const std::u16string name = platform::FromUtf8(c.what);
        EXPECT_FALSE(OnBlob(name, {c.packed, c.crc})) << c.what;
        // For an empty file name Temp gives the cache folder itself, which exists. The check
        // therefore also needs the name to stay mapped after its file is deleted.
        EXPECT_FALSE(fs::exists(Temp(platform::ToUtf8(cache_->GetFileName(name))))) << c.what;
    }
    auto elem = std::make_unique<MetaDataElem>();
    // A name without a mapping has no file to read, and an element without a blob has nothing to
    // parse.
    EXPECT_FALSE(elem->LoadTempFile(u"never mapped", 0));
    EXPECT_FALSE(elem->Parse());
}

TEST_F(MetaData, IndexFileByteByByte) {
    // B is stored first and gets temp5, A gets temp17. The index still lists A first, so its order
    // comes from the names and not from the time of storing.
    numbers_ = {5, 17};
    ASSERT_TRUE(OnBlob(u"B", kItems));
    ASSERT_TRUE(OnBlob(u"A", kSkills));
    cache_->SaveIndex();
    std::vector<uint8_t> file;
    ASSERT_TRUE(platform::ReadWholeFile(platform::FromUtf8(Temp("temp02281004").string()), file));
    ASSERT_GT(file.size(), 4u);
    // Entries in name order, names and file names as 8-bit counted texts.
    const std::vector<uint8_t> list = {0, 2, 1, 'A', 6, 't', 'e', 'm', 'p', '1', '7',
                                       1, 'B', 5, 't', 'e', 'm', 'p', '5'};
    // Taken over the inflated list. The file keeps it low byte first, unlike the two-byte entry
    // count inside the list, which is high byte first.
    const uint32_t crc = static_cast<uint32_t>(crc32(0, list.data(), static_cast<uInt>(list.size())));
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 4),
              (std::vector<uint8_t>{uint8_t(crc), uint8_t(crc >> 8), uint8_t(crc >> 16), uint8_t(crc >> 24)}));
    std::vector<uint8_t> inflated(256);
    // Goes in as the room available and comes back as the real length, 19 here, to which the
    // buffer is then cut.
    uLongf size = inflated.size();
    ASSERT_EQ(uncompress(inflated.data(), &size, file.data() + 4, file.size() - 4), Z_OK);
    inflated.resize(size);
    EXPECT_EQ(inflated, list);

    NewCache();
    EXPECT_TRUE(cache_->LoadIndex());
    EXPECT_EQ(cache_->GetFileName(u"A"), u"temp17");
    // The reverse lookup, from file name to element name, works from the loaded index too.
    EXPECT_EQ(cache_->FindNameByFile(u"temp5"), u"B");
}

TEST_F(MetaData, MissingOrDamagedIndexDeletesTheCachedFiles) {
    const std::vector<uint8_t> good = worldgen::BuildMetaDataIndex(
        worldgen::BuildMetaDataIndexList({{u"Items", u"temp1"}}));
    std::vector<uint8_t> badCrc = good;
    // One flipped bit in the stored checksum; the packed list behind it stays intact.
    badCrc[0] ^= 1;
    struct Case {
        const char* what;
        // With no value the index file is not written at all.
        std::optional<std::vector<uint8_t>> index;
    } cases[] = {
        {"missing", std::nullopt},
        {"three bytes", std::vector<uint8_t>{1, 2, 3}},
        {"checksum", badCrc},
        {"not zlib", std::vector<uint8_t>{1, 0, 0, 0, 9, 9, 9}},
    };
    // The files are laid out anew in each round, since the round before deleted most of them.
    for (const Case& c : cases) {
        fs::create_directories(Temp());
        // What counts is the lower-case prefix "temp", not a number behind it: "tempfoo" goes,
        // "Temp3" and "notes.txt" stay.
        for (const char* name : {"temp1", "temp22", "tempfoo", "notes.txt", "Temp3"})
            WriteBytes("temp/" + std::string(name), {1});
        WriteBytes("temp1", {1});  // beside the cache folder, not in it
        if (c.index) WriteBytes("temp/temp02281004", *c.index);
        NewCache();
        EXPECT_FALSE(cache_->LoadIndex()) << c.what;
        for (const char* gone : {"temp1", "temp22", "tempfoo", "temp02281004"})
            EXPECT_FALSE(fs::exists(Temp(gone))) << c.what << " " << gone;
        EXPECT_TRUE(fs::exists(Temp("notes.txt"))) << c.what;
        EXPECT_TRUE(fs::exists(Temp("Temp3"))) << c.what;
        EXPECT_TRUE(fs::exists(folder_ / "temp1")) << c.what;
    }
    // An index far larger than any the cache writes is not read.
    WriteBytes("temp/temp02281004", good);
    // Growing the file keeps the valid index at its front and pads it with zeros to one byte over
    // the limit.
    fs::resize_file(Temp("temp02281004"), MetaDataMan::kMaxIndexFile + 1);
    WriteBytes("temp/temp1", {1});
    NewCache();
    // Capturing has to start before the load. The message proves that the size was the reason,
    // since the zero padding might also fail in other ways.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(cache_->LoadIndex());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("is larger than"), std::string::npos);
    EXPECT_FALSE(fs::exists(Temp("temp1")));
    // An index whose rows all name missing files loads nothing.
    WriteBytes("temp/temp02281004", good);
    NewCache();
    // This index is valid and its row well formed, but temp1 was deleted by the failed load above.
    EXPECT_FALSE(cache_->LoadIndex());
}

TEST_F(MetaData, HostileIndexRowsAreDroppedAndTouchNothing) {
    const std::u16string longName = u"temp" + std::u16string(200, u'1');
    // Only "temp" followed by a short run of digits is taken as a file name. Six digits are too
    // many, none are too few, and the index's own name does not pass, nor does one containing a
    // path.
    const std::vector<worldgen::MetaDataIndexRow> rows = {
        {u"a", u"../victim"},   {u"b", u"temp02281004"}, {u"c", u"tempx"},
        {u"d", u"temp123456"},  {u"e", longName},        {u"f", u"temp"},
        {u"g", u"temp1/../x"},  {u"h", u"/tmp/temp1"},   {u"../x", u"temp7"},
        {u"Ok", u"temp8"},
    };
    const std::vector<uint8_t> index = worldgen::BuildMetaDataIndex(worldgen::BuildMetaDataIndexList(rows));
    WriteBytes("temp/temp02281004", index);
    // The first row's path would lead to "victim", and the element name "../x" would lead to "x"
    // if it were ever used as a path.
    WriteBytes("victim", {1});
    WriteBytes("x", {1});
    // These files exist, so a row such as "tempx" is dropped for its name and not because its file
    // is missing.
    for (const char* name : {"tempx", "temp123456", "temp", "temp7", "temp8"}) WriteBytes("temp/" + std::string(name), {1});

    ASSERT_TRUE(cache_->LoadIndex());
    for (const char16_t* dropped : {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h"})
        EXPECT_EQ(cache_->GetFileName(dropped), u"") << platform::ToUtf8(dropped);
    // Element names are keys, kept as they come.
    EXPECT_EQ(cache_->GetFileName(u"../x"), u"temp7");
    EXPECT_EQ(cache_->GetFileName(u"Ok"), u"temp8");

    // Every listed blob mismatches: only the two real blob files go.
    for (const auto& row : rows) {
        MetaDataElem elem;
        // A wrong checksum makes LoadTempFile delete the mapped file. This is how a bad row could
        // reach a file that is not a blob, so it is tried for each row.
        EXPECT_FALSE(elem.LoadTempFile(row.first, 0x12345678));
    }
    EXPECT_TRUE(fs::exists(folder_ / "victim"));
    EXPECT_TRUE(fs::exists(folder_ / "x"));
    for (const char* kept : {"temp02281004", "tempx", "temp123456", "temp"}) EXPECT_TRUE(fs::exists(Temp(kept))) << kept;
    EXPECT_FALSE(fs::exists(Temp("temp7")));
    EXPECT_FALSE(fs::exists(Temp("temp8")));
}

TEST_F(MetaData, FreshFileNamesNeverReuseAMappedOrExistingFile) {
    WriteBytes("temp/temp4", {7});  // left by a replaced mapping
    // Items takes 3. Skills draws 3, which is mapped, then 4, whose file exists, and settles on 9.
    numbers_ = {3, 3, 4, 9};
    ASSERT_TRUE(OnBlob(u"Items", kItems));
    ASSERT_TRUE(OnBlob(u"Skills", kSkills));
    EXPECT_EQ(cache_->GetFileName(u"Items"), u"temp3");
    EXPECT_EQ(cache_->GetFileName(u"Skills"), u"temp9");
    // Items' blob is intact after Skills was stored.
    MetaDataElem again;
    EXPECT_TRUE(again.LoadTempFile(u"Items", kItems.crc));
    // The file left behind still holds its single byte 7, so it was neither overwritten nor
    // removed.
    EXPECT_EQ(std::vector<uint8_t>(1, 7), [&] {
        std::vector<uint8_t> b;
        platform::ReadWholeFile(platform::FromUtf8(Temp("temp4").string()), b);
        return b;
    }());

    // A recorded name is kept; a fresh one replaces it.
    cache_->AssignFileName(u"Items", u"temp50");
    EXPECT_EQ(cache_->GetFileName(u"Items"), u"temp3");
    // A null file name asks for a new number even though Items is mapped already.
    numbers_ = {60};
    cache_->AssignFileName(u"Items", nullptr);
    EXPECT_EQ(cache_->GetFileName(u"Items"), u"temp60");
    EXPECT_TRUE(cache_->RemoveFileName(u"Items"));
    // The second removal reports that there was nothing left to remove.
    EXPECT_FALSE(cache_->RemoveFileName(u"Items"));
}

// The groups of "Metainfo" are categories, and their texts name the elements to search, in order.
// HelpString thus leads to HelpA and then HelpB: Sword 1 is past the end in HelpA, which has one
// text, so the search goes on and finds "B1". A category without such a group is looked up as an
// element of that name.
TEST_F(MetaData, TextLookups) {
    ASSERT_TRUE(OnBlob(u"Metainfo", MakeBlob({{u"HelpString", {u"HelpA", u"HelpB"}},
                                              {u"Quest", {u"QuestA"}}})));
    ASSERT_TRUE(OnBlob(u"HelpA", MakeBlob({{u"Sword", {u"From A"}}})));
    ASSERT_TRUE(OnBlob(u"HelpB", MakeBlob({{u"Sword", {u"B0", u"B1"}}, {u"Shield", {u"Shield text"}},
                                           {u"shield", {u"lower case"}}})));
    ASSERT_TRUE(OnBlob(u"Lore", MakeBlob({{u"Dragon", {u"Old."}}})));
    struct Case {
        const char16_t* category;
        const char16_t* name;
        uint16_t index;
        const char16_t* expected;
    } cases[] = {
        {u"HelpString", u"Sword", 0, u"From A"},        // first listed element wins
        {u"HelpString", u"Sword", 1, u"B1"},            // missing in A, found in B
        {u"HelpString", u"Shield", 0, u"Shield text"},  //
        {u"HelpString", u"shield", 0, u"lower case"},   // names are case-sensitive
        {u"HelpString", u"Axe", 0, u"no help"},         // string 487
        {u"HelpString", u"Axe", 1, u"no more help"},    // string 486
        {u"HelpString", u"Sword", 2, u"no more help"},  // index past the end
        {u"Quest", u"Axe", 0, u""},                     // no fallback for other categories
        {u"Lore", u"Dragon", 0, u"Old."},               // no "Metainfo" list: the category's own element
        {u"Lore", u"Dragon", 1, u""},
        {u"lore", u"Dragon", 0, u""},
        {u"Nothing", u"Dragon", 0, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lookup(c.category, c.name, c.index), c.expected)
            << platform::ToUtf8(c.category) << " " << platform::ToUtf8(c.name) << " " << c.index;
    // Reading an element directly has no help fallback: an index past the end, an unknown group
    // and an unknown element each give an empty text.
    EXPECT_EQ(Text(u"HelpB", u"Sword", 2), u"");
    EXPECT_EQ(Text(u"HelpB", u"Spear", 0), u"");
    EXPECT_EQ(Text(u"Missing", u"Sword", 0), u"");
}

TEST_F(MetaData, ParseKeepsWhatWasReadBeforeTheEnd) {
    std::vector<uint8_t> blob = worldgen::BuildMetaDataBlob(
        {{u"Empty", {}}, {u"Twice", {u"one"}}, {u"Twice", {u"two"}}, {u"Cut", {u"first", u"second"}}});
    blob.resize(blob.size() - 3);  // inside "second"
    MetaDataElem elem;
    elem.SetBlob(blob);
    // A cut blob still parses. The text broken off is dropped and "first" before it is kept.
    ASSERT_TRUE(elem.Parse());
    // A group without texts cannot be told from one that is absent, while two groups of the same
    // name are joined in the order read.
    EXPECT_EQ(elem.FindGroup(u"Empty"), nullptr);
    ASSERT_NE(elem.FindGroup(u"Twice"), nullptr);
    EXPECT_EQ(*elem.FindGroup(u"Twice"), (std::vector<std::u16string>{u"one", u"two"}));
    ASSERT_NE(elem.FindGroup(u"Cut"), nullptr);
    EXPECT_EQ(*elem.FindGroup(u"Cut"), std::vector<std::u16string>{u"first"});
}

TEST_F(MetaData, MemoryAndDiskStayWithinTheirCaps) {
    // Inflated blobs of 1 MB each: the memory cap holds 16 of them.
    std::vector<std::u16string> names;
    for (int i = 0; i < 20; ++i) {
        std::vector<uint8_t> big(MetaDataElem::kMaxInflated, 0);
        // A different first byte gives each blob its own content and checksum. The zeros behind it
        // pack very small, so the files stay far from the disk cap.
        big[0] = static_cast<uint8_t>(i);
        names.push_back(u"big" + platform::FromUtf8(std::to_string(i)));
        ASSERT_TRUE(OnBlob(names.back(), {worldgen::ZlibCompress(big), worldgen::Crc32(big)}));
        EXPECT_LE(cache_->MemoryBytes(), MetaDataMan::kMaxMemoryBytes);
    }
    // Of 20 blobs the last 16 remain, so 0 to 3 were dropped, the oldest first.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(cache_->GetElem(names[i]) != nullptr, i >= 4) << i;

    // Files of 1 MB that do not compress: the oldest go once the disk cap is passed.
    std::vector<uint8_t> noise(1u << 20);
    // A fixed seed gives the same noise in each run. The top byte is used because the low bits of
    // such a generator repeat quickly.
    uint32_t seed = 1;
    for (uint8_t& b : noise) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    for (int i = 0; i < 18; ++i) {
        // SaveTempFile takes the buffer over, so each round needs its own copy.
        auto buffer = std::make_unique<uint8_t[]>(noise.size());
        std::copy(noise.begin(), noise.end(), buffer.get());
        MetaDataMan::SaveTempFile(u"n" + platform::FromUtf8(std::to_string(i)), std::move(buffer),
                                  static_cast<uint32_t>(noise.size()));
        EXPECT_LE(cache_->DiskBytes(), MetaDataMan::kMaxDiskBytes);
    }
    // Adds up the real files, so the cap is proved without relying on the cache's own count in
    // DiskBytes.
    uint64_t onDisk = 0;
    for (const auto& entry : fs::directory_iterator(Temp())) onDisk += entry.file_size();
    EXPECT_LE(onDisk, MetaDataMan::kMaxDiskBytes);
    EXPECT_EQ(cache_->GetFileName(u"n17").empty(), false);
    // Dropping the oldest file also removes its mapping; otherwise the name would point to a
    // missing file.
    EXPECT_EQ(cache_->GetFileName(u"n0"), u"");
}

TEST_F(MetaData, ReplacedAndUnindexedFilesGoAtTheIndexSave) {
    numbers_ = {1, 2, 3};
    ASSERT_TRUE(OnBlob(u"Items", kItems));
    ASSERT_TRUE(OnBlob(u"Items", kItems));  // stored anew: temp1 is no longer named
    WriteBytes("temp/temp77", {1});          // named by no index
    // Checked before SaveIndex: storing the blob again deletes the file it replaces without
    // waiting for the save.
    EXPECT_FALSE(fs::exists(Temp("temp1")));
    cache_->SaveIndex();
    EXPECT_FALSE(fs::exists(Temp("temp77")));
    EXPECT_TRUE(fs::exists(Temp("temp2")));
    NewCache();
    // The saved index names temp2, and its blob still matches, so nothing is fetched.
    EXPECT_TRUE(OnList({{u"Items", kItems.crc}}).empty());
}

TEST_F(MetaData, AFailedIndexSaveLeavesTheOldIndex) {
    ASSERT_TRUE(OnBlob(u"Items", kItems));
    cache_->SaveIndex();
    std::vector<uint8_t> before;
    ASSERT_TRUE(platform::ReadWholeFile(platform::FromUtf8(Temp("temp02281004").string()), before));
    // A larger index whose write is cut off by a file size limit, as a full disk or a kill
    // in the middle of the write would cut it.
    for (int i = 0; i < 2000; ++i) cache_->AssignFileName(u"name" + platform::FromUtf8(std::to_string(i)), nullptr);
    // The limit applies to a whole process and, once lowered, generally cannot be raised again, so
    // the save runs in a child. It works on a copy of the cache but on the same folder.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal would end the child at the limit. Ignored, it lets the write fail
        // with an error that SaveIndex has to deal with.
        signal(SIGXFSZ, SIG_IGN);
        // Room for the old index and 16 bytes more, too little for one with 2000 further names.
        const rlimit limit{static_cast<rlim_t>(before.size() + 16), static_cast<rlim_t>(before.size() + 16)};
        setrlimit(RLIMIT_FSIZE, &limit);
        cache_->SaveIndex();
        // Leaves without running destructors or the rest of the test program, which would
        // otherwise clean up the folder that the parent still needs.
        _exit(0);
    }
    int status = 0;
    // The index may only be read once the child has finished with it.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::vector<uint8_t> after;
    ASSERT_TRUE(platform::ReadWholeFile(platform::FromUtf8(Temp("temp02281004").string()), after));
    EXPECT_EQ(after, before);
    NewCache();
    // The old index is not just unchanged but still usable: it leads to the Items file, which the
    // failed save left in place.
    EXPECT_TRUE(OnList({{u"Items", kItems.crc}}).empty());
}
