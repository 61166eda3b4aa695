/*
 * Runs the file layer against real files, mostly in a temporary folder made per test. Paths go in
 * as UTF-16 in the program's form, with backslashes, and the outcome is checked on disk or through
 * the returned values. Failures return false or -1, and LastErrorCode then holds an errno value or
 * one of the platform's own codes, so it is read right after the call it belongs to. The search
 * helper Found also serves the writing tests, to show that a folder holds nothing but the expected
 * file. One test changes the current folder and others the environment, both shared by the whole
 * process.
 */
#include "platform/File.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/Text.h"
#include "tests/support/TempDir.h"

namespace {

using platform::File;
using platform::PathLookup;
using testsupport::TempDir;

// Turns a native path into the form the platform calls hand back, so "/tmp/x" becomes "\tmp\x" in
// UTF-16. Tests use it both to build arguments and to state expected results.
std::u16string Program(const std::string& native) {
    std::u16string p = platform::FromUtf8(native);
    std::replace(p.begin(), p.end(), u'/', u'\\');
    return p;
}

// The sorted names a search finds, each entry also shown to `check`.
std::vector<std::u16string> Found(std::u16string_view pattern,
                                  const std::function<void(const platform::FindFile::Entry&)>& check = {}) {
    // First starts the search and delivers the first entry, Next each further one; either returns
    // false when there is none, so a pattern without matches gives an empty list. The same entry
    // object is filled again on each pass, so a check that wants to keep its values has to copy
    // them.
    std::vector<std::u16string> names;
    platform::FindFile find;
    platform::FindFile::Entry entry;
    for (bool ok = find.First(pattern, entry); ok; ok = find.Next(entry)) {
        names.push_back(entry.name);
        if (check) check(entry);
    }
    // A folder lists its names in no fixed order. Sorting is by code unit, which puts capitals
    // first: "Sub.dat" comes before "a1.dat" in the expected lists.
    std::sort(names.begin(), names.end());
    return names;
}

// The disk holds one spelling, Data/Sub/Basic.dat, and each case asks for it or for a neighbour in
// another one. Exact lookup only turns the separators; GameData also replaces each part that
// exists under another case by its real spelling.
TEST(NativePath, BackslashesAndCaseFallback) {
    TempDir dir;
    dir.WriteFile("Data/Sub/Basic.dat", "x");
    const std::string base = dir.Path();
    struct Case {
        std::string asked;  // relative to the folder, in the program's form
        PathLookup lookup;
        std::string want;
    } cases[] = {
        {"Data\\Sub\\Basic.dat", PathLookup::Exact, "Data/Sub/Basic.dat"},
        {"Data\\Sub\\Basic.dat", PathLookup::GameData, "Data/Sub/Basic.dat"},
        {"DATA\\sub\\BASIC.DAT", PathLookup::GameData, "Data/Sub/Basic.dat"},
        {"data\\SUB", PathLookup::GameData, "Data/Sub"},
        // Exact mode never falls back.
        {"DATA\\sub\\BASIC.DAT", PathLookup::Exact, "DATA/sub/BASIC.DAT"},
        // A missing name keeps the rest as given, after the part that was found.
        {"data\\Missing\\x.dat", PathLookup::GameData, "Data/Missing/x.dat"},
        {"data\\sub\\new.dat", PathLookup::GameData, "Data/Sub/new.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        // The base keeps its forward slashes while the rest has backslashes, so the conversion has
        // to accept a path that mixes both.
        std::string asked = base + "\\" + c.asked;
        EXPECT_EQ(platform::NativePath(platform::FromUtf8(asked), c.lookup), base + "/" + c.want);
    }
    // The same misspelt name exists for one lookup and not for the other. The error code read
    // below belongs to the second call, the one that failed.
    EXPECT_TRUE(platform::FileExists(Program(base) + u"\\data\\sub\\basic.DAT", PathLookup::GameData));
    EXPECT_FALSE(platform::FileExists(Program(base) + u"\\data\\sub\\basic.DAT", PathLookup::Exact));
    EXPECT_EQ(platform::LastErrorCode(), ENOENT);
}

// U+AC00 is one UTF-16 unit in the path but the three bytes EA B0 80 in the name on disk, which is
// what the read back by narrow name proves.
TEST(NativePath, NonAsciiNamesAreUtf8OnDisk) {
    TempDir dir;
    const std::u16string path = dir.WJoin("") + u"\\\uAC00.txt";
    std::vector<uint8_t> bytes{1, 2, 3};
    ASSERT_TRUE(platform::WriteFileAtomic(path, bytes.data(), bytes.size()));
    EXPECT_EQ(dir.ReadFile("\xEA\xB0\x80.txt"), std::string("\x01\x02\x03"));
}

// One File is opened, closed and opened again in different modes, and each step builds on the
// bytes the last one left: 11 from the first write, 12 after the append.
TEST(File, ReadWriteSeekAndErrors) {
    TempDir dir;
    const std::u16string path = dir.WJoin("f.bin");
    File file;
    ASSERT_TRUE(file.Open(path, File::Mode::CreateTruncate));
    EXPECT_EQ(file.Write("hello world", 11), 11);
    file.Close();

    // Exclusive creation fails because the file exists, and it must leave the contents alone: the
    // size of 12 further down would not come out otherwise.
    File exclusive;
    EXPECT_FALSE(exclusive.Open(path, File::Mode::CreateExclusive));
    EXPECT_EQ(platform::LastErrorCode(), EEXIST);

    ASSERT_TRUE(file.Open(path, File::Mode::Append));
    EXPECT_EQ(file.Write("!", 1), 1);
    file.Close();

    ASSERT_TRUE(file.Open(path, File::Mode::Read));
    EXPECT_EQ(file.Size(), 12);
    // From offset 6 of "hello world!" only 6 bytes remain, so a request for 16 returns 6. The
    // zeroed buffer ends the string. The next read returns 0, which means the end of the file,
    // while -1 is kept for errors.
    EXPECT_EQ(file.Seek(6, File::Origin::Begin), 6);
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 6);
    EXPECT_STREQ(buffer, "world!");
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0);
    // One before the end of 12 bytes is position 11; Seek returns the new position counted from
    // the start.
    EXPECT_EQ(file.Seek(-1, File::Origin::End), 11);
    EXPECT_EQ(file.Write("x", 1), -1);  // opened for reading
    EXPECT_EQ(platform::LastErrorCode(), EBADF);
    // A target before the start of the file is refused with -1 and not clamped to 0.
    EXPECT_EQ(file.Seek(-100, File::Origin::Begin), -1);
    EXPECT_EQ(platform::LastErrorCode(), EINVAL);

    // Moving hands the open file over, so exactly one of the two objects counts as open
    // afterwards.
    File moved(std::move(file));
    EXPECT_TRUE(moved.IsOpen());
    EXPECT_FALSE(file.IsOpen());

    File missing;
    EXPECT_FALSE(missing.Open(dir.WJoin("nope"), File::Mode::Read));
    EXPECT_EQ(platform::LastErrorCode(), ENOENT);
    // An empty name makes WJoin give the temporary folder itself. Opening a folder fails even for
    // reading, with its own code and not the one for a missing file.
    EXPECT_FALSE(missing.Open(dir.WJoin(""), File::Mode::Read));
    EXPECT_EQ(platform::LastErrorCode(), EISDIR);
}

// One map object is opened several times to show that it can be used again, both while it is open
// and after Close.
TEST(MappedFile, WholeFileAndEmptyFile) {
    TempDir dir;
    dir.WriteFile("Archive.DAT", "abc");
    dir.WriteFile("empty", "");
    platform::MappedFile map;
    ASSERT_TRUE(map.Open(dir.WJoin("archive.dat")));  // game data by default
    ASSERT_EQ(map.Size(), 3u);
    EXPECT_EQ(std::memcmp(map.Data(), "abc", 3), 0);
    // This opens over the mapping of the first file without a Close between. The system refuses to
    // map zero bytes, so an empty file is a case of its own: it counts as open, has size 0 and
    // still gives a pointer that isn't null, which lets callers tell it from a failed open.
    ASSERT_TRUE(map.Open(dir.WJoin("empty")));
    EXPECT_TRUE(map.IsOpen());
    EXPECT_EQ(map.Size(), 0u);
    EXPECT_NE(map.Data(), nullptr);
    map.Close();
    EXPECT_FALSE(map.IsOpen());
    EXPECT_FALSE(map.Open(dir.WJoin("missing")));
    EXPECT_EQ(platform::LastErrorCode(), ENOENT);
    EXPECT_FALSE(map.Open(dir.WJoin("")));
    EXPECT_EQ(platform::LastErrorCode(), EISDIR);
}

// The second write goes over an existing file whose mode was narrowed in between. A replacement
// put in place as a new file would bring its own mode, so the old one has to be carried over.
TEST(WriteFileAtomic, ReplacesAndReadsBack) {
    TempDir dir;
    const std::u16string path = dir.WJoin("settings");
    ASSERT_TRUE(platform::WriteFileAtomic(path, "one", 3));
    ::chmod(dir.Join("settings").c_str(), 0600);
    ASSERT_TRUE(platform::WriteFileAtomic(path, "second", 6));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::ReadWholeFile(path, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "second");
    struct stat st;
    ASSERT_EQ(::stat(dir.Join("settings").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);  // the replaced file's permissions stay
    // The pattern "*" also shows that the search leaves out the "." and ".." entries, since the
    // list holds one name.
    EXPECT_EQ(Found(dir.WJoin("*")), std::vector<std::u16string>{u"settings"});  // no temporary left
}

// Of the 20 bytes only 4 fit under the limit. The old contents must survive this, so the target
// can't be opened and cut short before the new data is complete.
TEST(WriteFileAtomic, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    TempDir dir;
    dir.WriteFile("settings", "old");
    const std::u16string path = dir.WJoin("settings");
    // A file-size limit makes the write fail half way, whoever runs the test.
    const int code = testsupport::RunInChild([&] {
        // The limit holds for the whole process, which is why it is set in a child. The child
        // reports through its exit code, 0 for the expected failure, and the parent then looks at
        // the folder.
        testsupport::LimitFileSize(4);
        const bool ok = platform::WriteFileAtomic(path, "much longer contents", 20);
        return !ok && platform::LastErrorCode() == EFBIG ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(dir.ReadFile("settings"), std::string("old"));
    EXPECT_EQ(Found(dir.WJoin("*")), std::vector<std::u16string>{u"settings"});
}

// Matching ignores case in the name, so "*.dat" also finds bob.DAT. A "?" stands for one
// character, and folders are found like files, so Sub.dat appears wherever its name fits.
TEST(FindFile, PatternsAndFolders) {
    TempDir dir;
    dir.WriteFile("Profiles/Ann.dat", "12345");
    dir.WriteFile("Profiles/bob.DAT", "1");
    dir.WriteFile("Profiles/notes.txt", "");
    dir.WriteFile("Profiles/a1.dat", "");
    dir.MakeDir("Profiles/Sub.dat");
    struct Case {
        const char* pattern;
        std::vector<std::u16string> want;
    } cases[] = {
        {"Profiles\\*.dat", {u"Ann.dat", u"Sub.dat", u"a1.dat", u"bob.DAT"}},
        {"Profiles\\?1.dat", {u"a1.dat"}},
        {"Profiles\\*.*", {u"Ann.dat", u"Sub.dat", u"a1.dat", u"bob.DAT", u"notes.txt"}},
        {"Profiles\\*o*", {u"bob.DAT", u"notes.txt"}},
        {"Profiles\\*.bmp", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const std::u16string pattern = Program(dir.Path()) + u"\\" + platform::FromUtf8(c.pattern);
        EXPECT_EQ(Found(pattern, [](const platform::FindFile::Entry& entry) {
                      if (entry.name == u"Ann.dat") {
                          EXPECT_EQ(entry.size, 5u);
                      }
                      // Checked for every entry of every pattern: only the one folder may carry
                      // the flag.
                      EXPECT_EQ(entry.isDirectory, entry.name == u"Sub.dat");
                  }),
                  c.want);
    }
    platform::FindFile find;
    platform::FindFile::Entry entry;
    // The pattern's last part matches without regard to case under both lookups. What differs is
    // the folder before it: GameData finds Profiles for PROFILES, Exact does not, so the second
    // search has nothing to list.
    EXPECT_TRUE(find.First(Program(dir.Path()) + u"\\PROFILES\\ann.*", entry, PathLookup::GameData));
    EXPECT_FALSE(find.First(Program(dir.Path()) + u"\\PROFILES\\ann.*", entry, PathLookup::Exact));
}

// Three links with distinct targets: a file of 5 bytes, a folder, and a name that doesn't exist.
// All three must be listed, so a target that can't be reached may not drop the entry.
TEST(FindFile, LinksAreFoundAsLinksAndDanglingOnesToo) {
    TempDir dir;
    dir.WriteFile("Outside/target.txt", "12345");
    dir.MakeDir("Outside/Folder");
    dir.MakeDir("Cache");
    ASSERT_EQ(::symlink(dir.Join("Outside/target.txt").c_str(), dir.Join("Cache/file.dat").c_str()), 0);
    ASSERT_EQ(::symlink(dir.Join("Outside/Folder").c_str(), dir.Join("Cache/folder.dat").c_str()), 0);
    ASSERT_EQ(::symlink(dir.Join("Outside/none").c_str(), dir.Join("Cache/none.dat").c_str()), 0);
    // Keeps copies of the fields, because the search writes its next result into the same entry.
    struct Seen {
        bool isDirectory;
        bool isLink;
        uint64_t size;
    };
    std::vector<std::pair<std::u16string, Seen>> seen;
    EXPECT_EQ(Found(Program(dir.Path()) + u"\\Cache\\*.dat",
                    [&](const platform::FindFile::Entry& e) {
                        seen.push_back({e.name, {e.isDirectory, e.isLink, e.size}});
                    }),
              (std::vector<std::u16string>{u"file.dat", u"folder.dat", u"none.dat"}));
    for (const auto& [name, s] : seen) {
        SCOPED_TRACE(platform::ToUtf8(name));
        // The link flag describes the entry itself, while folder flag and size describe what it
        // points to. The size is 5 for the file's link and 0 for the folder's and the dangling
        // one.
        EXPECT_TRUE(s.isLink);
        EXPECT_EQ(s.isDirectory, name == u"folder.dat");
        EXPECT_EQ(s.size, name == u"file.dat" ? 5u : 0u);
    }
}

// The steps share one folder and run in order: the file operations need the folder made at the
// start, and the current folder is switched to it later.
TEST(Folders, CreateRenameDeleteAndCurrent) {
    TempDir dir;
    const std::u16string folder = dir.WJoin("New");
    EXPECT_TRUE(platform::CreateDirectory(folder));
    EXPECT_FALSE(platform::CreateDirectory(folder));
    EXPECT_EQ(platform::LastErrorCode(), EEXIST);
    EXPECT_TRUE(platform::IsDirectory(folder));
    // Only the last part of a path is created. Here "a" is missing already, so the call fails and
    // makes nothing on the way.
    EXPECT_FALSE(platform::CreateDirectory(dir.WJoin("a/b/c")));
    EXPECT_EQ(platform::LastErrorCode(), ENOENT);

    dir.WriteFile("New/from", "from");
    dir.WriteFile("New/to", "to");
    // Renaming onto an existing name replaces that file: "to" then holds the text of "from", and
    // the old name is gone.
    EXPECT_TRUE(platform::RenameFile(dir.WJoin("New\\from"), dir.WJoin("New\\to")));
    EXPECT_EQ(dir.ReadFile("New/to"), std::string("from"));
    EXPECT_FALSE(platform::FileExists(dir.WJoin("New/from")));
    EXPECT_TRUE(platform::DeleteFile(dir.WJoin("New/to")));
    EXPECT_FALSE(platform::DeleteFile(dir.WJoin("New/to")));
    EXPECT_EQ(platform::LastErrorCode(), ENOENT);

    // The current folder belongs to the process, so it is saved here and set back before the
    // temporary folder goes away.
    const std::u16string before = platform::GetCurrentDirectory();
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(platform::SetCurrentDirectory(folder));
    // The result comes back with backslashes, as paths from the program's side do.
    EXPECT_EQ(platform::GetCurrentDirectory(), Program(dir.Join("New")));
    EXPECT_TRUE(platform::SetCurrentDirectory(before));
    EXPECT_FALSE(platform::SetCurrentDirectory(dir.WJoin("missing")));
    EXPECT_EQ(platform::LastErrorCode(), ENOENT);

    const std::u16string exe = platform::GetExecutablePath();
    // A leading backslash is the program's form of an absolute path, and the path must work when
    // handed straight back to FileExists.
    EXPECT_EQ(exe.substr(0, 1), u"\\");
    EXPECT_TRUE(platform::FileExists(exe));
}

}  // namespace

namespace {

// Unlike CreateDirectory, this makes every missing level and succeeds again when the tree is
// already there. The middle folder is the one examined, since a mode given only to the last level
// would leave it open to others.
TEST(Folders, PrivateTreeAndTheWindowsFolder) {
    TempDir dir;
    EXPECT_TRUE(platform::CreatePrivateDirectories(dir.WJoin("a\\b\\c")));
    EXPECT_TRUE(platform::CreatePrivateDirectories(dir.WJoin("a\\b\\c")));
    struct stat st;
    ASSERT_EQ(::stat(dir.Join("a/b").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    dir.WriteFile("file", "");
    // An existing folder is fine but an existing file in its place is not, so the call has to look
    // at what it found.
    EXPECT_FALSE(platform::CreatePrivateDirectories(dir.WJoin("file")));
    EXPECT_EQ(platform::LastErrorCode(), ENOTDIR);

    {
        testsupport::ScopedEnv state("XDG_STATE_HOME", dir.Join("state"));
        // Nothing in this test made the state folder, so it is the call itself that creates it
        // along with the folder inside.
        EXPECT_EQ(platform::GetWindowsDirectory(), Program(dir.Join("state/Zemko")));
        EXPECT_TRUE(platform::IsDirectory(platform::GetWindowsDirectory()));
    }
    // With the variable unset, the path falls back to .local/state under HOME. The block above
    // ends first, so that its override is over before this one begins.
    testsupport::ScopedEnv state("XDG_STATE_HOME", std::nullopt);
    testsupport::ScopedEnv home("HOME", dir.Join("home"));
    EXPECT_EQ(platform::GetWindowsDirectory(), Program(dir.Join("home/.local/state/Zemko")));
}

}  // namespace

namespace {

// A pipe or a device where a file is expected is refused at once (a pipe would block the open
// for ever), with a text that says so.
TEST(File, OnlyRegularFilesOpen) {
    // Each kind of path goes through all the ways to open a file: for reading, for both reading
    // and writing, read whole, and mapped.
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.Join("pipe").c_str(), 0600), 0);
    dir.MakeDir("folder");
    struct Case {
        std::u16string path;
        int code;
    };
    // A folder keeps the system's own code; the pipe and the device share the platform's code, as
    // errno has none that fits. The device path also shows that forward slashes are accepted.
    const Case cases[] = {{dir.WJoin("pipe"), platform::kErrorNotRegularFile},
                          {u"/dev/null", platform::kErrorNotRegularFile},
                          {dir.WJoin("folder"), EISDIR}};
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::ToUtf8(c.path));
        File file;
        EXPECT_FALSE(file.Open(c.path, File::Mode::Read));
        EXPECT_EQ(platform::LastErrorCode(), c.code);
        EXPECT_FALSE(file.Open(c.path, File::Mode::ReadWrite));
        std::vector<uint8_t> bytes;
        EXPECT_FALSE(platform::ReadWholeFile(c.path, bytes));
        platform::MappedFile mapped;
        EXPECT_FALSE(mapped.Open(c.path));
        EXPECT_EQ(platform::LastErrorCode(), c.code);
    }
    dir.WriteFile("plain", "x");
    File plain;
    ASSERT_TRUE(plain.Open(dir.WJoin("plain"), File::Mode::Read));
    char byte = 0;
    EXPECT_EQ(plain.Read(&byte, 1), 1) << "the descriptor blocks again once opened";
}

// Ordinary codes give the system's text, and the platform's own code has one too. EBADMSG gets
// special wording about damage where the system would speak of a bad message. No error and an
// unknown number both give an empty text.
TEST(File, ErrorTexts) {
    EXPECT_EQ(platform::ErrorText(ENOENT), "No such file or directory");
    EXPECT_EQ(platform::ErrorText(platform::kErrorNotRegularFile), "Not a regular file");
    EXPECT_NE(platform::ErrorText(EBADMSG).find("damaged"), std::string::npos);
    EXPECT_EQ(platform::ErrorText(0), "");
    EXPECT_EQ(platform::ErrorText(4000), "");
}

}  // namespace
