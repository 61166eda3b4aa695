// The web pages on a virtual display, started in the world, the desktop's browser replaced by a
// file of the addresses handed to it: F1 hands over the help page and no dialog stays, F2 asks
// the server and hands over the board's page, a refused board stays black until Esc, Ctrl+Tab
// hands over the map's page where the map has one, and at exit the banner page goes once.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldScreenRig.h"
#include "tests/support/Xvfb.h"

namespace {

using testsupport::Dump;
using testsupport::WorldScreenOptions;
using testsupport::WorldScreenRig;

constexpr const char16_t* kBannerPage = u"https://127.0.0.1/banner?from=exit";

// The board's rectangle on the 800 x 600 screen, every sampled pixel black.
bool BoardBlack(const Dump& dump) {
    if (dump.width != 800) return false;
    const int top = 600 / 2 - 229;
    for (int y = top + 10; y < top + 459 - 10; y += 37)
        for (int x = 10; x < 759 - 10; x += 53)
            if ((dump.At(x, y) & 0xFFFFFF) != 0) return false;
    return true;
}

size_t CountHolding(const std::vector<std::string>& lines, const std::string& text) {
    size_t n = 0;
    for (const std::string& line : lines) n += line.find(text) != std::string::npos;
    return n;
}

TEST(WebXvfb, HelpBoardMap) {
    WorldScreenOptions options;
    options.controls = {"pause"};
    options.prepare = [](const std::string& folder) {
        const std::filesystem::path config = std::filesystem::path(folder).parent_path() / "config";
        testsupport::ScopedEnv settings("XDG_CONFIG_HOME", config.string());
        auto user = platform::RegistryKey::Open(platform::RegistryRoot::CurrentUser, u"Software\\Zemko\\Morvai",
                                                platform::RegistryKey::Access::ReadWrite, true);
        ASSERT_NE(user, nullptr);
        user->SetString(u"AdBannerPage", kBannerPage);
    };
    WorldScreenRig world(options);
    ASSERT_TRUE(world.Start());
    const auto traced = [&](const std::string& pattern, size_t count = 1) {
        const bool seen = world.WaitTrace(pattern, count);
        if (!seen) ADD_FAILURE() << "no " << pattern << " in the trace:\n" << testing::PrintToString(world.Trace());
        return seen;
    };

    // The help: its file handed over, the dialog gone at once.
    world.Display().Key("F1");
    ASSERT_TRUE(traced("^open file:///.+/Help/index\\.html$"));
    ASSERT_TRUE(traced("^web dialog gone$"));

    // The board: the request, the server's page handed over.
    world.Display().Key("F2");
    ASSERT_TRUE(world.WaitLog("C 114 CWebBoardPacket"));
    ASSERT_TRUE(traced("^open http://127\\.0\\.0\\.1:[0-9]+/board/index\\.html$"));
    ASSERT_TRUE(traced("^web dialog gone$", 2));

    // A refused board stays black over the town until Esc closes it.
    ASSERT_TRUE(world.Control("board 1"));
    world.Display().Key("F2");
    ASSERT_TRUE(traced("^web board$", 2));
    ASSERT_TRUE(world.WaitLog("C 114 CWebBoardPacket", 2));
    ASSERT_TRUE(world.Ping());
    Dump board;
    EXPECT_TRUE(world.ShotUntil("board", BoardBlack, &board));
    world.KeepShot("board", "web_board_refused");
    EXPECT_EQ(CountHolding(world.Trace(), "web dialog gone"), 2u);
    world.Display().Key("Escape");
    ASSERT_TRUE(traced("^web dialog gone$", 3));

    // The map's page on map 1; map 2 has none, so nothing opens there.
    world.Display().Key("ctrl+Tab");
    ASSERT_TRUE(traced("^open file:///.+/world/00001\\.html$"));
    ASSERT_TRUE(world.Control("fieldmap 2 16 16"));
    ASSERT_TRUE(traced("^loading cleared$", 2));
    world.Display().Key("ctrl+Tab");
    world.Display().Key("F5");
    ASSERT_TRUE(world.WaitLog("CRefreshPacket"));
    ASSERT_TRUE(world.Ping());
    EXPECT_EQ(CountHolding(world.Trace(), "web map"), 1u);

    std::vector<std::string> opened = world.Opened();
    ASSERT_EQ(opened.size(), 3u) << testing::PrintToString(opened);
    EXPECT_EQ(opened[0].rfind("file:///", 0), 0u);
    EXPECT_EQ(opened[1].rfind("http://127.0.0.1:", 0), 0u);
    EXPECT_EQ(opened[2].rfind("file:///", 0), 0u);

    // Ctrl+C ends the client in order, and the banner page goes once.
    world.SignalClient(SIGINT);
    EXPECT_EQ(world.WaitExit(std::chrono::seconds(20)), 0) << world.ClientOutput();
    opened = world.Opened();
    ASSERT_EQ(opened.size(), 4u) << testing::PrintToString(opened);
    EXPECT_EQ(opened[3], "https://127.0.0.1/banner?from=exit");
}

}  // namespace
