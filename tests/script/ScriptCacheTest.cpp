// The cache of script bodies: the file's bytes (one fixture written by hand), damaged files,
// names that must never become paths, a folder that takes no file, the largest body, bodies in
// each language's code page, and the clear.
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "net/packets/SScriptPacket.h"
#include "platform/UniAPI.h"
#include "script/ScriptCache.h"
#include "tests/script/ScriptRig.h"
#include "tools/worldgen/lib/MetaDataWriter.h"
#include "tools/worldgen/lib/ScriptCacheWriter.h"

namespace scriptcachetest {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;
using scripttest::MessageRig;

// Main adds to the parameters it was given and sends the same object back, so a reply with who=R
// proves that this body ran.
const std::u16string kReplyScript = u"<s><function name=\"Main\" params=\"p\">p.Add(\"who\", \"R\"); SendReply(p);</function></s>";

Bytes Inflated(const Bytes& packed) {
    // The buffer is fixed at 65,536 bytes. A longer stream makes uncompress fail and the
    // expectation with it; size goes in as the room available and comes out as the bytes written.
    Bytes out(1 << 16);
    uLongf size = static_cast<uLongf>(out.size());
    EXPECT_EQ(uncompress(out.data(), &size, packed.data(), static_cast<uLong>(packed.size())), Z_OK);
    out.resize(size);
    return out;
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
    // Truncation lets one case replace the file of the case before it. A stream does not create
    // folders, so the Script folder must exist already.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The stream buffer iterator takes raw bytes and skips no whitespace. A missing file gives an
    // empty vector, which Inflated then reports as a failure.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Every path under the folder, relative, sorted.
Lines Everything(const std::string& folder) {
    Lines paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        paths.push_back(fs::relative(entry.path(), folder).string());
    // A directory iterator promises no order, so the paths are sorted before anyone compares them.
    std::sort(paths.begin(), paths.end());
    return paths;
}

class ScriptCacheFiles : public MessageRig {};

TEST_F(ScriptCacheFiles, AThreeCharacterTextByteByByte) {
    // Two leading bytes, then the length as four bytes with the highest first, here 3, then the
    // text as UTF-16 units with the low byte first. The length counts units, not bytes: 3 stands
    // for 6 bytes.
    const Bytes stream{0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 'a', 0x00, 'b', 0x00, 'c', 0x00};
    EXPECT_EQ(worldgen::ScriptCacheStream(u"abc"), stream);
    ScriptRunner::WriteCachedScript(u"abc", u"abc");
    // The comparison is made on the inflated bytes, since the packed ones may differ between zlib
    // builds and levels.
    EXPECT_EQ(Inflated(ReadBytes(CachePath("abc.dat"))), stream);
    // Compressed by hand, read by the host.
    uLongf size = compressBound(static_cast<uLong>(stream.size()));
    Bytes packed(size);
    ASSERT_EQ(compress(packed.data(), &size, stream.data(), static_cast<uLong>(stream.size())), Z_OK);
    packed.resize(size);
    WriteBytes(CachePath("hand.dat"), packed);
    EXPECT_EQ(ScriptRunner::ReadCachedScript(u"hand", testserver::TextCrc(u"abc")), u"abc");
    // The CRC says which body is wanted. The file holds abc, so asking with the CRC of abd is a
    // miss, just like a file that is absent.
    EXPECT_EQ(ScriptRunner::ReadCachedScript(u"hand", testserver::TextCrc(u"abd")), std::nullopt);
    EXPECT_EQ(ScriptRunner::ReadCachedScript(u"absent", testserver::TextCrc(u"abc")), std::nullopt);
}

TEST_F(ScriptCacheFiles, DamagedFilesAreMissesAndTheirBodiesAreAskedFor) {
    Bytes longStream = worldgen::ScriptCacheStream(u"");
    longStream[2] = 0x00;
    longStream[3] = 0x10;  // a length of 1,048,576 units, all of them there, and one more unit
    // The new bytes are zeros, which pack into a few kilobytes: a small file that unfolds to one
    // unit more than the largest stream.
    longStream.resize(ScriptCache::kMaxStreamBytes + 2);
    Bytes shortStream = worldgen::ScriptCacheStream(kReplyScript);
    // Drops the last unit but leaves the length in the header, which now promises one unit more
    // than follows.
    shortStream.resize(shortStream.size() - 2);
    Bytes noise(ScriptCache::MaxFileBytes() + 1);
    // A repeatable pattern instead of random bytes, so a failure comes back on every run: index 1
    // gives 989, stored as 0xDD, and index 2 gives 1979, stored as 0xBB.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 7919 >> 3);
    const Bytes good = worldgen::ScriptCacheFile(kReplyScript);
    struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        {"not zlib", Bytes{'<', 's', '>', 0, 0, 0}},
        {"empty", Bytes{}},
        {"a stream cut short", Bytes(good.begin(), good.begin() + static_cast<ptrdiff_t>(good.size() / 2))},
        {"a length past the end of the text", worldgen::ZlibCompress(shortStream)},
        {"another text's CRC", worldgen::ScriptCacheFile(kReplyScript + u" ")},
        {"a stream longer than any body", worldgen::ZlibCompress(longStream)},
        {"a file larger than any body's", noise},
    };
    MakeScriptFolder();
    uint32_t id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(CachePath("R.dat"), c.file);
        EXPECT_EQ(ScriptRunner::ReadCachedScript(u"R", testserver::TextCrc(kReplyScript)), std::nullopt);
        // The same miss seen through the message path: the run cannot start, and the host asks the
        // server for the body.
        Deliver(testserver::ScriptRun(u"R", ++id, testserver::TextCrc(kReplyScript), {}, {}));
        EXPECT_EQ(TakeSent(), Lines{"ask R"});
        // Drops what this case left in the host, so the next run of R starts afresh.
        host.Empty();
    }
    // A folder under the name is a miss as well.
    fs::remove(CachePath("R.dat"));
    // On POSIX a directory can be opened for reading and only the read itself fails, so a
    // successful open does not prove that there is a file.
    fs::create_directory(CachePath("R.dat"));
    EXPECT_EQ(ScriptRunner::ReadCachedScript(u"R", testserver::TextCrc(kReplyScript)), std::nullopt);
    // The good file is read.
    fs::remove(CachePath("R.dat"));
    WriteBytes(CachePath("R.dat"), good);
    EXPECT_EQ(ScriptRunner::ReadCachedScript(u"R", testserver::TextCrc(kReplyScript)), kReplyScript);
}

TEST_F(ScriptCacheFiles, NamesThatAreNoFileNamesStayInMemory) {
    constexpr size_t kLongest = ScriptCache::kMaxFileNameBytes;
    // An odd limit cannot be met exactly by two-byte letters plus ".dat". Were it 255, 125 letters
    // would take 254 bytes and fit, while 126 would take 256 and not fit.
    static_assert(kLongest % 2 == 1);
    struct Case {
        std::u16string name;
        bool file;
    } cases[] = {
        {u"a\\b", false},
        {u"a/b", false},
        {u"c:d", false},
        {u".", false},
        {u"..", false},
        {u"..\\..\\up", false},
        {u"", false},
        {std::u16string(u"x\0y", 3), false},
        {u"x\ty", false},
        {u"x\x7Fy", false},
        {u"x\x85y", false},
        {u"\xD800x", false},
        {u"x\xDC00", false},
        // ".dat" takes 4 bytes of the longest file name; an e with an acute accent 2.
        {std::u16string(kLongest - 4, u'n'), true},
        {std::u16string(kLongest - 3, u'n'), false},
        {std::u16string((kLongest - 4) / 2, u'\u00E9'), true},
        {std::u16string((kLongest - 2) / 2, u'\u00E9'), false},
        {u"\U0001F600 .dat", true},
        {u"..x", true},
    };
    size_t files = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(skToUtf8(c.name));
        EXPECT_EQ(ScriptCache::IsFileName(c.name), c.file);
        // Each name gets a text of its own, so two names that ended up in one place would show as
        // a CRC miss.
        const std::u16string text = kReplyScript + c.name;
        ScriptRunner::WriteCachedScript(c.name, text);
        EXPECT_EQ(ScriptRunner::ReadCachedScript(c.name, ScriptCache::TextCrc(text)), text);
        files += c.file;
    }
    // A body is kept in memory only when its name cannot be a file, so the two counts add up to
    // the number of cases.
    EXPECT_EQ(host.Cache().KeptCount(), std::size(cases) - files);
    // Nothing but the Script folder's own files was made.
    const Lines all = Everything(dir.Path());
    EXPECT_EQ(all.size(), 2 + files) << testing::PrintToString(all);
    for (const std::string& path : all) EXPECT_EQ(path.rfind(folder, 0), 0u) << path;
    EXPECT_EQ(ScriptFolder().size(), files);

    // Such a script still runs: its body is asked for, kept and read from memory.
    Deliver(testserver::ScriptRun(u"a/b", 5, testserver::TextCrc(kReplyScript), {}, {}));
    // The run has been waiting since the message before. The body carries no run id, yet the reply
    // has the 5 of the waiting run.
    Deliver(testserver::ScriptBody(u"a/b", kReplyScript));
    EXPECT_EQ(TakeSent(), (Lines{"ask a/b", "reply a/b 5 who=R"}));
}

TEST_F(ScriptCacheFiles, AFolderThatTakesNoFileStillRunsTheReleasedScript) {
    struct Case {
        const char* what;
        bool file;
    } cases[] = {{"a read-only Script folder", false}, {"a file where the folder would be", true}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder of its own for each case, so nothing written in the first can serve the second.
        UseFolder("case" + std::to_string(++n));
        if (c.file) {
            dir.WriteFile(folder + "/Script", "not a folder");
        } else {
            // The folder must exist before its mode can change. Mode 0500 still allows listing and
            // entering but no new files; it is put back after the case so that the temporary tree
            // can be removed.
            MakeScriptFolder();
            // Root writes into it all the same; the script runs either way.
            ASSERT_EQ(::chmod(dir.Join(folder + "/Script").c_str(), 0500), 0);
        }
        Deliver(testserver::ScriptRun(u"R", 3, testserver::TextCrc(kReplyScript), {}, {}));
        Deliver(testserver::ScriptBody(u"R", kReplyScript));
        Deliver(testserver::ScriptRun(u"R", 4, testserver::TextCrc(kReplyScript), {}, {}));
        // One ask for two runs: the second finds the body although the folder may have taken no
        // file.
        EXPECT_EQ(TakeSent(), (Lines{"ask R", "reply R 3 who=R", "reply R 4 who=R"}));
        if (c.file) {
            // Checked for this case alone, because root can write into the read-only folder and
            // the body is then in a file instead of in memory.
            EXPECT_EQ(host.Cache().KeptCount(), 1u);
        }
        ::chmod(dir.Join(folder + "/Script").c_str(), 0700);
        host.Empty();
    }
}

TEST_F(ScriptCacheFiles, TheHugeScriptTravelsInOneMessageAndIsCachedWhole) {
    const std::u16string text = scripttest::ScriptText("huge");
    // Guards the fixture: a text that shrank below half of the limit would no longer test a large
    // body.
    ASSERT_GT(text.size(), ScriptCache::kMaxTextUnits / 2);
    const testserver::ServerMessage body = testserver::ScriptBody(u"huge", text);
    // One server message: at most 16,383 bytes.
    EXPECT_LE(body.payload.size(), 16383u);
    // The body arrives before any run has asked for it and is cached all the same, so the run
    // below replies without an ask.
    Deliver(body);
    EXPECT_EQ(ScriptRunner::ReadCachedScript(u"huge", testserver::TextCrc(text)), text);
    EXPECT_EQ(host.Cache().KeptCount(), 0u);
    Deliver(testserver::ScriptRun(u"huge", 9, testserver::TextCrc(text), {}, {{u"k", u"v"}}));
    EXPECT_EQ(TakeSent(), Lines{"reply huge 9 k=v"});
    EXPECT_EQ(TakeErrors(), Lines{});
}

TEST_F(ScriptCacheFiles, EachLanguagesScriptInItsCodePage) {
    struct Case {
        unsigned codePage;
        // The texts for 932 and 950 include characters such as ソ and 功, whose second byte is 0x5C,
        // the backslash. Code that treated single bytes as characters would damage them.
        const char* reply;
    } cases[] = {
        {949, "reply i18n-0 1 text=안녕하세요, 모험가님!"},
        {437, "reply i18n-1 2 text=Café for the naïve traveller: ½ price"},
        {932, "reply i18n-2 3 text=こんにちは、冒険者さん。ソフト"},
        {950, "reply i18n-3 4 text=您好，冒險者！許功蓋"},
    };
    uint32_t n = 0;
    for (const Case& c : cases) {
        const std::u16string name = u"i18n-" + skFromUtf8(std::to_string(n++));
        SCOPED_TRACE(skToUtf8(name));
        // Set before any text is converted, because both the server's bytes and the packet's
        // decoding depend on the current page.
        UniAPI::SetCurrentCodePage(c.codePage);
        const std::u16string text = scripttest::ScriptText(skToUtf8(name));
        const std::string serverBytes = UniAPI::ToCodePage(text);
        const uint32_t serverCrc = testserver::TextCrc(text);
        const testserver::ServerMessage body = testserver::ScriptBody(name, text);
        SScriptPacket decoded;
        ASSERT_TRUE(decoded.Decode(body.payload.data(), static_cast<uint32_t>(body.payload.size())));
        EXPECT_EQ(UniAPI::ToCodePage(decoded.text), serverBytes);
        // The client computes its CRC from the decoded text. If the round trip changed one
        // character, the cached body would never match the server's CRC and would be asked for at
        // each run.
        EXPECT_EQ(ScriptCache::TextCrc(decoded.text), serverCrc);
        Deliver(body);
        EXPECT_EQ(ScriptRunner::ReadCachedScript(name, serverCrc), decoded.text);
        // The name was built before n went up, so script i18n-0 runs with id 1.
        Deliver(testserver::ScriptRun(name, n, serverCrc, {}, {}));
        EXPECT_EQ(TakeSent(), Lines{c.reply});
    }
    // Leaves a fixed page behind instead of the last case's 950.
    UniAPI::SetCurrentCodePage(437);
}

TEST_F(ScriptCacheFiles, AClearRemovesTheFilesAndLinksOfTheScriptFolderOnly) {
    MakeScriptFolder();
    // The upper-case x.DAT must go too, keep.txt has another extension, and sub.dat is a folder
    // whose name merely looks like a cache file.
    for (const char* name : {"x.DAT", "y.dat", "keep.txt", "sub.dat/inner.dat"}) dir.WriteFile(folder + "/Script/" + name, "x");
    dir.WriteFile(folder + "/outside.dat", "x");
    fs::create_symlink(dir.Join(folder + "/outside.dat"), CachePath("link.dat"));
    // A link to nothing: fs::exists follows links and would say false here, so a clear that asked
    // it first would leave the link behind.
    fs::create_symlink(dir.Join(folder + "/nowhere"), CachePath("gone.dat"));
    // This link leads back to the folder above. A clear that followed it would reach outside.dat.
    fs::create_directory_symlink(dir.Join(folder), CachePath("up.dat"));
    ScriptRunner::WriteCachedScript(u"a/b", kReplyScript);
    ASSERT_EQ(host.Cache().KeptCount(), 1u);
    Deliver(testserver::ScriptClear());
    EXPECT_EQ(ScriptFolder(), (Lines{"keep.txt", "sub.dat/"}));
    EXPECT_TRUE(fs::exists(CachePath("sub.dat/inner.dat")));
    EXPECT_TRUE(fs::exists(dir.Join(folder + "/outside.dat")));
    // The clear also empties the bodies kept in memory, which no file operation would reach.
    EXPECT_EQ(ScriptRunner::ReadCachedScript(u"a/b", ScriptCache::TextCrc(kReplyScript)), std::nullopt);
    EXPECT_EQ(TakeSent(), Lines{});
}

}  // namespace scriptcachetest
