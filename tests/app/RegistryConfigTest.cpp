/*
 * Checks how the client's configuration comes together from a server list in an archive, the
 * process command line and the stored user and machine settings. The fixture opens an archive with
 * two servers in the pool and sets a bare command line; a test then stores values, calls Load on a
 * fresh RegistryConfig and reads the getters. A server on the command line takes the place of the
 * whole list, and stored values that are too large or too long give way to defaults. The command
 * line belongs to the process, so it is set again before each test.
 */
#include <cstdlib>

#include "app/RegistryConfig.h"
#include "platform/CommandLine.h"
#include "platform/Registry.h"
#include "tests/app/ArchiveTestSupport.h"
#include "tools/worldgen/lib/TextWriters.h"

namespace {

constexpr const char16_t* kKey = u"Software\\Zemko\\Morvai";

class Configuration : public archivetest::ClientFolder {
protected:
    void SetUp() override {
        ClientFolder::SetUp();
        worldgen::ArchiveWriter locale;
        // Two servers, so that a list replaced by the single one from the command line can be told
        // from an untouched one by its size.
        locale.Add(u"Servers.txt", worldgen::BuildServerList({{{127, 0, 0, 1}, 7000}, {{10, 0, 0, 2}, 7001}}));
        WriteBytes("Locale.dat", locale.Build());
        // The server list is read through this pool slot, so the archive has to be open before a
        // configuration loads.
        ASSERT_TRUE(Pool().Open(Config::kServerListSlot, u"Locale.dat", true));
        char arg0[] = "morvai";
        char* argv[] = {arg0};
        platform::SetCommandLine(1, argv);
    }
    std::unique_ptr<platform::RegistryKey> Key(platform::RegistryRoot root) {
        // The path holds the same two names that the tests pass to RegistryConfig, so values
        // stored through this key are the ones Load reads.
        return platform::RegistryKey::Open(root, kKey, platform::RegistryKey::Access::ReadWrite, true);
    }
};

std::vector<ServerEntry> Parse(std::string_view text) {
    // The parser gets a pointer and a length, so the text needs no terminator.
    return Config::ParseServerList(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace

TEST(ServerList, Lines) {
    using List = std::vector<ServerEntry>;
    EXPECT_EQ(Parse("1.2.3.4 5\r\n6.7.8.9 10\n"), (List{{{1, 2, 3, 4}, 5}, {{6, 7, 8, 9}, 10}}));
    // A line counts only once its line end is there, so the second server is dropped.
    EXPECT_EQ(Parse("1.2.3.4 5\r\n6.7.8.9 10"), (List{{{1, 2, 3, 4}, 5}})) << "last line without its end";
    EXPECT_EQ(Parse("192.168.0.1 5000 extra\n"), (List{{{192, 168, 0, 1}, 5000}}));
    // Blank lines, plain words and an address of three parts are skipped. Numbers that are too
    // large wrap: 257 - 256 = 1 for the address byte and 70000 - 65536 = 4464 for the port.
    EXPECT_EQ(Parse("\n\r\n\nnot a server\n1.2.3 4\n257.1.1.1 70000\n"), (List{{{1, 1, 1, 1}, 4464}}));
    EXPECT_EQ(Parse("1.2.3.4 5\n\0 6.7.8.9 10\n"), (List{{{1, 2, 3, 4}, 5}}));
    // The length is given because the literal begins with a zero byte, which would otherwise end
    // the view at once. A line with such a byte at its head yields no server.
    EXPECT_EQ(Parse(std::string_view("\0 1.2.3.4 5\n", 12)), List{});
    // The 300 blanks push the address past the cut, so only blanks are left to parse.
    EXPECT_EQ(Parse(std::string(300, ' ') + "1.2.3.4 5\n"), List{}) << "cut at 255 bytes";
    EXPECT_EQ(Parse(""), List{});
}

TEST_F(Configuration, CommandLineServerReplacesTheList) {
    struct Case {
        const char16_t* commandLine;
        bool replaced;
        ServerEntry entry;
    } cases[] = {
        {u"morvai 10.1.2.3 7777", true, {{10, 1, 2, 3}, 7777}},
        {u"\"/opt/my games/morvai\" 10.1.2.3 7777", true, {{10, 1, 2, 3}, 7777}},
        {u"morvai   10.1.2.3 7777", true, {{10, 1, 2, 3}, 7777}},
        {u"morvai 300.1.2.3 99", true, {{44, 1, 2, 3}, 99}},
        {u"morvai", false, {}},
        {u"morvai 1.2.3", false, {}},
        {u"morvai 10.1.2 7777", false, {}},
        {u"morvai 10.1.2.3", false, {}},
        {u"morvai 10.1.2.3 0", false, {}},
        {u"morvai 255.255.255.255 80", false, {}},
        {u"morvai 10.1.2.3 HWAccel", false, {}},
        {u"\"unterminated 10.1.2.3 7777", false, {}},
        {u"morvai localhost 7000", true, {{127, 0, 0, 1}, 7000}},
        {u"morvai no-such-host.invalid 7000", false, {}},
    };
    for (const Case& c : cases) {
        // A new object and a freshly loaded list for each case, since a successful case overwrites
        // the list.
        RegistryConfig config(u"Zemko", u"Morvai");
        config.LoadServerList();
        ASSERT_EQ(config.GetServers().size(), 2u);
        EXPECT_EQ(config.ParseCommandLineServer(c.commandLine), c.replaced) << platform::ToUtf8(c.commandLine);
        if (c.replaced)
            EXPECT_EQ(config.GetServers(), std::vector<ServerEntry>{c.entry}) << platform::ToUtf8(c.commandLine);
        else
            EXPECT_EQ(config.GetServers().size(), 2u);
    }
}

TEST_F(Configuration, LoadTakesTheProcessCommandLine) {
    char arg0[] = "morvai", arg1[] = "10.9.8.7", arg2[] = "6000", arg3[] = "HWAccel";
    char* argv[] = {arg0, arg1, arg2, arg3};
    // Load takes no arguments, so the server can reach it only through the command line set here.
    platform::SetCommandLine(4, argv);
    RegistryConfig config(u"Zemko", u"Morvai");
    config.Load();
    EXPECT_EQ(config.GetServers(), (std::vector<ServerEntry>{{{10, 9, 8, 7}, 6000}}));
    // Words after the server remain available as switches.
    EXPECT_TRUE(Config::HasSwitch(u"HWAccel"));
    EXPECT_FALSE(Config::HasSwitch(u"SecondaryMonitor"));
}

TEST_F(Configuration, DefaultsForOutOfRangeValues) {
    {
        // Both keys go out of scope at the end of this block, before the configuration is loaded.
        auto user = Key(platform::RegistryRoot::CurrentUser);
        ASSERT_TRUE(user);
        user->SetNumber(u"Font", 4);
        // Stored numbers do not wrap as address bytes do: 300 gives the default 0, not 44. The
        // highest values seen to pass in SavedValuesReadBack are 3 for the font and 255 for the
        // server.
        user->SetNumber(u"ServerID", 300);
        user->SetString(u"Skin", std::u16string(260, u's'));
        auto machine = Key(platform::RegistryRoot::LocalMachine);
        ASSERT_TRUE(machine);
        machine->SetNumber(u"ISP_Code", 256);
    }
    RegistryConfig config(u"Zemko", u"Morvai");
    config.Load();
    EXPECT_EQ(config.GetFontIndex(), 0);
    EXPECT_EQ(config.GetServerId(), 0);
    EXPECT_EQ(config.GetIspCode(), 0);
    EXPECT_EQ(config.GetSkinPath(), u"Skins\\Default.skn");
    EXPECT_EQ(config.GetServers().size(), 2u);
}

TEST_F(Configuration, PacketKeyFromTheUsersSettingsOrTheDefault) {
    struct Case {
        const char16_t* stored;
        const char* expected;
    };
    // Twelve characters are kept and thirteen are not. An empty text and one with a letter outside
    // ASCII also fall back to the default.
    const Case cases[] = {{u"Other1", "Other1"},   {u"", "Trabu7Lx."},         {u"123456789012", "123456789012"},
                          {u"1234567890123", "Trabu7Lx."}, {u"Schl\u00fcssel", "Trabu7Lx."}};
    for (const Case& c : cases) {
        // The key is a temporary that is gone at the end of this statement, so the value is stored
        // before Load runs.
        Key(platform::RegistryRoot::CurrentUser)->SetString(u"PacketKey", c.stored);
        RegistryConfig config(u"Zemko", u"Morvai");
        config.Load();
        EXPECT_EQ(config.GetPacketKey(), c.expected);
    }
}

TEST_F(Configuration, SavedValuesReadBack) {
    {
        // This object is destroyed before the second one loads, so the values below can only come
        // from the store.
        RegistryConfig config(u"Zemko", u"Morvai");
        config.Load();
        config.SetSkinPath(u"Skins\\Night.skn");
        config.SetFontIndex(3);
        config.SetServerId(255);
        EXPECT_TRUE(config.Save());
    }
    // No machine key at all: the user's own settings still hold.
    RegistryConfig config(u"Zemko", u"Morvai");
    config.Load();
    EXPECT_EQ(config.GetSkinPath(), u"Skins\\Night.skn");
    EXPECT_EQ(config.GetFontIndex(), 3);
    EXPECT_EQ(config.GetServerId(), 255);
    EXPECT_EQ(config.GetIspCode(), 0);

    Key(platform::RegistryRoot::LocalMachine)->SetNumber(u"ISP_Code", 77);
    // Loading again into the same object picks up the new machine value and leaves the user's
    // values as they were.
    config.Load();
    EXPECT_EQ(config.GetIspCode(), 77);
    EXPECT_EQ(config.GetFontIndex(), 3);
}

TEST_F(Configuration, MissingServerEntryGivesAnEmptyList) {
    // The slot must be freed of the fixture's archive before the empty one can take its place.
    Pool().CloseAll();
    WriteBytes("Empty.dat", worldgen::ArchiveWriter().Build());
    ASSERT_TRUE(Pool().Open(Config::kServerListSlot, u"Empty.dat", true));
    RegistryConfig config(u"Zemko", u"Morvai");
    config.Load();
    // Without the list entry Load still completes, and the result is an empty list.
    EXPECT_TRUE(config.GetServers().empty());
}

TEST_F(Configuration, ClubSettingsFromTheUsersStoreOrTheDefaults) {
    {
        RegistryConfig config(u"Zemko", u"Morvai");
        config.Load();
        EXPECT_EQ(config.GetClubHost(), Config::kDefaultClubHost);
        // With no host stored, the page is built on the default host.
        EXPECT_EQ(config.GetClubRegisterPage(), u"https://club.zemko.com/zkidregister.form");
        EXPECT_EQ(config.GetClubMailDomain(), Config::kDefaultClubMailDomain);
        EXPECT_EQ(config.GetClubCaFile(), u"");
    }
    auto user = Key(platform::RegistryRoot::CurrentUser);
    user->SetString(u"ClubHost", u"localhost");
    user->SetString(u"ClubCAFile", u"/tmp/ca.pem");
    user->SetString(u"ClubMailDomain", std::u16string(256, u'm'));  // too long: the default
    {
        RegistryConfig config(u"Zemko", u"Morvai");
        config.Load();
        EXPECT_EQ(config.GetClubHost(), u"localhost");
        // The registration page follows the host unless it is set itself.
        EXPECT_EQ(config.GetClubRegisterPage(), u"https://localhost/zkidregister.form");
        EXPECT_EQ(config.GetClubMailDomain(), Config::kDefaultClubMailDomain);
        EXPECT_EQ(config.GetClubCaFile(), u"/tmp/ca.pem");
    }
    // The host is still localhost here, so this shows that a page set by itself wins over the one
    // made from the host.
    user->SetString(u"ClubRegisterPage", u"https://example.org/join");
    RegistryConfig config(u"Zemko", u"Morvai");
    config.Load();
    EXPECT_EQ(config.GetClubRegisterPage(), u"https://example.org/join");
}

// The banner page at exit: none by default, at most 511 characters, else none.
TEST_F(Configuration, TheBannerPageIsAShortUserSetting) {
    // 20 characters of address plus 491 make 511, the longest page allowed; one more makes 512,
    // which is refused.
    const std::u16string longest = u"https://example.org/" + std::u16string(491, u'a');
    auto user = Key(platform::RegistryRoot::CurrentUser);
    for (const std::u16string& page : {std::u16string(), longest, longest + u"a"}) {
        // The empty case stores nothing and has to come first, because a value stored by a later
        // pass stays in the registry.
        if (!page.empty()) user->SetString(u"AdBannerPage", page);
        RegistryConfig config(u"Zemko", u"Morvai");
        config.Load();
        EXPECT_EQ(config.GetAdBannerPage(), page.size() <= Config::kMaxAdBannerPage ? page : u"");
    }
}
