/*
 * Checks a registry kept in text files, one for each of the two roots, under the user's
 * configuration folder. Keys are opened by path, with an access mode and a flag that says whether
 * a missing key may be created; values are then read and written through the key object. Several
 * tests hold two keys on one store, or write the file by hand, to show that reads follow the
 * file's present state. The rest cover the failures: damaged lines, leftovers of a broken write, a
 * full disk quota and a store that can't be read, where the old content must survive.
 */
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/File.h"
#include "tests/support/TempDir.h"

namespace {

using platform::RegistryKey;
using platform::RegistryRoot;
using Access = RegistryKey::Access;

// GoogleTest builds a new fixture for each test, so every test gets its own isolated folders and
// no store is carried over.
class Registry : public ::testing::Test {
protected:
    // Gives the raw text of a store file, so tests can check the disk without going through
    // RegistryKey. The "<missing>" text tells an absent file from an empty one.
    std::string StoreText(const char* file) const {
        return xdg_.Dir().ReadFile(std::string("config/Zemko/") + file).value_or("<missing>");
    }
    testsupport::IsolatedXdg xdg_;
};

TEST_F(Registry, RoundTripWithEscapesAndCaseInsensitiveNames) {
    auto key = RegistryKey::Open(RegistryRoot::CurrentUser, u"Software\\Zemko\\Morvai", Access::ReadWrite, true);
    ASSERT_NE(key, nullptr);
    // Holds the characters the file format itself uses, tab, newline and percent sign, along with
    // a non-ASCII letter and a trailing backslash.
    const std::u16string awkward = u"tab\there\nnew line 100% \uAC00\\";
    EXPECT_TRUE(key->SetString(u"Skin", awkward));
    // The number is above 2147483647, so it would not survive a signed 32-bit value.
    EXPECT_TRUE(key->SetNumber(u"ServerID", 4000000000u));
    // Names need escaping as much as values do, and empty text is a value, not a missing one.
    EXPECT_TRUE(key->SetString(u"with\ttab", u""));

    // A second key object on the same store, opened in other letter case, reads what the first one
    // wrote.
    auto again = RegistryKey::Open(RegistryRoot::CurrentUser, u"SOFTWARE\\zemko\\MORVAI", Access::Read, false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetString(u"skin"), awkward);
    EXPECT_EQ(again->GetNumber(u"serverid"), 4000000000u);
    EXPECT_EQ(again->GetString(u"with\ttab"), u"");
    // Types do not mix.
    EXPECT_EQ(again->GetNumber(u"Skin"), std::nullopt);
    EXPECT_EQ(again->GetString(u"ServerID"), std::nullopt);
    EXPECT_EQ(again->GetString(u"Font"), std::nullopt);

    // The two roots are separate files.
    auto machine = RegistryKey::Open(RegistryRoot::LocalMachine, u"Software\\Zemko\\Morvai", Access::Read, false);
    EXPECT_EQ(machine, nullptr);
    EXPECT_EQ(platform::LastErrorCode(), ENOENT);
    EXPECT_EQ(StoreText("machine.reg"), "<missing>");
    EXPECT_NE(StoreText("user.reg").find("Software\\Zemko\\Morvai"), std::string::npos);

    EXPECT_TRUE(key->DeleteValue(u"SKIN"));
    EXPECT_FALSE(key->DeleteValue(u"Skin"));
    // The key opened earlier sees the deletion, so it must not answer from values read when it was
    // opened.
    EXPECT_EQ(again->GetString(u"Skin"), std::nullopt);
    // Setting text under a number's name replaces the number; a name has one value of one type.
    EXPECT_TRUE(key->SetString(u"ServerID", u"now text"));
    EXPECT_EQ(again->GetString(u"ServerID"), u"now text");
    EXPECT_EQ(again->GetNumber(u"ServerID"), std::nullopt);
}

TEST_F(Registry, KeysOnTheWayExistAndReadOnlyRefusesWrites) {
    EXPECT_EQ(RegistryKey::Open(RegistryRoot::LocalMachine, u"Software\\Zemko", Access::ReadWrite, false), nullptr);
    // Read access together with the create flag still makes the key.
    ASSERT_NE(RegistryKey::Open(RegistryRoot::LocalMachine, u"Software\\Zemko\\Morvai", Access::Read, true), nullptr);
    // This key was not created by itself: it exists because a stored key's path runs through it.
    // Letter case and the trailing backslash don't matter.
    auto parent = RegistryKey::Open(RegistryRoot::LocalMachine, u"software\\ZEMKO\\", Access::Read, false);
    ASSERT_NE(parent, nullptr);
    // Access belongs to the key object, not to the stored key: the writable one opened below can
    // change the same key.
    EXPECT_FALSE(parent->SetString(u"Morvai", u"/opt/game/morvai"));
    EXPECT_EQ(platform::LastErrorCode(), EACCES);
    EXPECT_FALSE(parent->SetNumber(u"n", 1));
    EXPECT_FALSE(parent->DeleteValue(u"n"));
    // A name that only starts like a key is not on its way.
    EXPECT_EQ(RegistryKey::Open(RegistryRoot::LocalMachine, u"Software\\Zem", Access::Read, false), nullptr);

    auto writable = RegistryKey::Open(RegistryRoot::LocalMachine, u"Software\\Zemko", Access::ReadWrite, false);
    ASSERT_NE(writable, nullptr);
    // A value may have the same name as a subkey; Morvai is both here.
    EXPECT_TRUE(writable->SetString(u"Morvai", u"/opt/game/morvai"));
    EXPECT_EQ(parent->GetString(u"Morvai"), u"/opt/game/morvai");
}

TEST_F(Registry, ReadsAHandWrittenStoreAndSkipsDamagedLines) {
    // In the store, K starts a key, and the S (text) and N (number) lines after it are its values.
    // Fields are parted by tabs, and %09 stands for a tab inside one.
    xdg_.Dir().WriteFile("config/Zemko/user.reg",
                         "# comment\n"
                         "K\tSoftware\\Zemko\\Morvai\n"
                         "S\tSkin\tBlue%09Sky\n"
                         "N\tServerID\t7\n"
                         "N\tTooBig\t4294967296\n"
                         "N\tNotANumber\t12x\n"
                         "S\tBadEscape\t%G1\n"
                         "garbage line\n"
                         "S\tFont\t\xEA\xB0\x80\n");
    auto key = RegistryKey::Open(RegistryRoot::CurrentUser, u"Software\\Zemko\\Morvai", Access::Read, false);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetString(u"Skin"), u"Blue\tSky");
    EXPECT_EQ(key->GetNumber(u"ServerID"), 7u);
    // 4294967296 is one more than 32 bits hold; the line is dropped, not wrapped round to 0.
    EXPECT_EQ(key->GetNumber(u"TooBig"), std::nullopt);
    EXPECT_EQ(key->GetNumber(u"NotANumber"), std::nullopt);
    EXPECT_EQ(key->GetString(u"BadEscape"), std::nullopt);
    // The font comes after the damaged lines, so a bad line costs only itself. Unescaped UTF-8 is
    // read as well.
    EXPECT_EQ(key->GetString(u"Font"), u"\uAC00");
}

TEST_F(Registry, StaleTemporaryFileIsIgnored) {
    auto key = RegistryKey::Open(RegistryRoot::CurrentUser, u"Software\\Zemko\\Morvai", Access::ReadWrite, true);
    ASSERT_NE(key, nullptr);
    ASSERT_TRUE(key->SetString(u"Skin", u"Old"));
    // What a crash in the middle of a write leaves behind.
    xdg_.Dir().WriteFile("config/Zemko/.user.reg.AbC123", "K\tSoftware\\Zemko\\Morvai\nS\tSkin\tHalf");
    EXPECT_EQ(key->GetString(u"Skin"), u"Old");
    EXPECT_TRUE(key->SetString(u"Skin", u"New"));
    EXPECT_EQ(key->GetString(u"Skin"), u"New");
    // Once it is clearly nobody's write in progress, the next write clears it away; another
    // file's temporaries stay.
    const std::string stale = xdg_.Dir().Join("config/Zemko/.user.reg.AbC123");
    xdg_.Dir().WriteFile("config/Zemko/.machine.reg.AbC123", "");
    const std::string other = xdg_.Dir().Join("config/Zemko/.machine.reg.AbC123");
    // The first entry leaves the access time alone, and the second sets the modification time an
    // hour back.
    const timespec old[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, stale.c_str(), old, 0), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, other.c_str(), old, 0), 0);
    EXPECT_TRUE(key->SetString(u"Skin", u"Newer"));
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(other));
}

TEST_F(Registry, FailedWriteKeepsTheOldStore) {
    auto key = RegistryKey::Open(RegistryRoot::CurrentUser, u"Software\\Zemko\\Morvai", Access::ReadWrite, true);
    ASSERT_NE(key, nullptr);
    ASSERT_TRUE(key->SetString(u"Skin", u"Old"));
    const std::string before = StoreText("user.reg");
    // The file size limit applies to a whole process, so it is set in a child. The limit equals
    // the old store's size, which 4096 more characters can't fit; the child returns 0 when the
    // write is refused.
    const int code = testsupport::RunInChild([&] {
        testsupport::LimitFileSize(before.size());
        return key->SetString(u"Skin", std::u16string(4096, u'x')) ? 1 : 0;
    });
    EXPECT_EQ(code, 0);
    // The store is the same byte for byte, so the failed write left no partial content in it.
    EXPECT_EQ(StoreText("user.reg"), before);
    EXPECT_EQ(key->GetString(u"Skin"), u"Old");
}

// A folder, a link to an endless device or a file past the 16 MB cap where the store should be:
// refused before anything is read, and never replaced.
TEST_F(Registry, UnreadableStoreIsNeverOverwritten) {
    const std::string store = xdg_.Dir().Join("config/Zemko/user.reg");
    // One obstacle in the store's place: what to call it in a failure message, how to make it, and
    // the error code that opening must leave.
    struct Case {
        const char* what;
        std::function<void()> make;
        int code;
    };
    const Case cases[] = {
        {"a folder", [&] { xdg_.Dir().MakeDir("config/Zemko/user.reg"); }, EISDIR},
        {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", store); },
         platform::kErrorNotRegularFile},
        {"a file past the cap",
         [&] {
             xdg_.Dir().WriteFile("config/Zemko/user.reg", "");
             // Resizing gives a file of 16777217 bytes, one past the cap, without the test writing
             // them.
             std::filesystem::resize_file(store, (16u << 20) + 1);
         },
         EFBIG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's obstacle. For a link this removes the link itself and not the
        // device behind it.
        std::filesystem::remove_all(store);
        xdg_.Dir().MakeDir("config/Zemko");
        c.make();
        auto key = RegistryKey::Open(RegistryRoot::CurrentUser, u"Software\\Zemko\\Morvai", Access::ReadWrite, true);
        EXPECT_EQ(key, nullptr);
        EXPECT_EQ(platform::LastErrorCode(), c.code);
        // symlink_status looks at the entry itself, so the link is not followed to /dev/zero.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(store)));
    }
    std::filesystem::remove_all(store);
}

TEST_F(Registry, DefaultsToHomeConfig) {
    testsupport::ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    testsupport::ScopedEnv home("HOME", xdg_.Dir().Join("home"));
    auto key = RegistryKey::Open(RegistryRoot::CurrentUser, u"Software\\Zemko", Access::ReadWrite, true);
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->SetNumber(u"n", 3));
    // With XDG_CONFIG_HOME unset, the store goes to .config under HOME.
    EXPECT_TRUE(xdg_.Dir().ReadFile("home/.config/Zemko/user.reg").has_value());
}

}  // namespace
