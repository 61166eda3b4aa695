// The map screen on a real X server: the test world's market town around the spawn tile, then
// five tiles east, then back, then black while the cave loads and the cave, as the X server
// shows them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/Xvfb.h"

namespace {

using namespace std::chrono_literals;

using testsupport::Dump;
using testsupport::ParseDump;

struct Rgb {
    int r, g, b;
};

// The X server shows the 5-6-5 frame widened: each channel within 8 of the drawn colour.
testing::AssertionResult Near(const Dump& dump, int x, int y, Rgb want) {
    const uint32_t got = dump.At(x, y);
    const int r = static_cast<int>(got >> 16 & 0xFF), g = static_cast<int>(got >> 8 & 0xFF), b = static_cast<int>(got & 0xFF);
    if (std::abs(r - want.r) <= 8 && std::abs(g - want.g) <= 8 && std::abs(b - want.b) <= 8)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << x << ", " << y << ") shows " << r << "," << g << "," << b << " not "
                                       << want.r << "," << want.g << "," << want.b;
}

// Tile colours of the test world and the pixel (column, row) of a tile's corner on the screen,
// with the view's corner at tile (left, top) and the pane 56 left and 36 above the screen.
constexpr Rgb kGrass{70, 150, 60}, kPaving{150, 150, 150}, kWall{90, 60, 50}, kBannerRed{200, 40, 40},
    kLampLight{255, 220, 120}, kCaveFloor{60, 55, 65};
int ScreenX(int column, int left) { return (column - left) * 48 - 56 + 1; }
int ScreenY(int row, int top) { return (row - top) * 32 - 36 + 1; }
// A map pixel on the screen.
int MapX(int x, int left) { return x - left * 48 - 56; }
int MapY(int y, int top) { return y - top * 32 - 36; }
// A point of the banner's red cloth (standing at the centre of tile (15, 12)) and the lamp post's
// light (at the centre of tile (22, 16)), in map pixels.
constexpr int kClothX = 15 * 48 + 24 + 5, kClothY = 12 * 32 + 16 - 47;
constexpr int kLightX = 22 * 48 + 24, kLightY = 16 * 32 + 16 - 56;

TEST(MapOnScreen, TheTownAroundTheSpawnScrollsFiveTilesEastAndBack) {
    if (!testsupport::HaveProgram("xvfb-run") || !testsupport::HaveProgram("xwd"))
        FAIL() << "xvfb-run and xwd are needed (tools/install-deps.sh provides them)";
    testsupport::TempDir dir;
    const std::string client = testsupport::TestProgramFolder() + "/map_client";
    const std::string script =
        "\"$CLIENT\" > \"$OUT/client.out\" 2> \"$OUT/client.err\" & pid=$!; "
        "stage() { i=0; while [ $i -lt 300 ] && ! grep -q \"^$1\\$\" \"$OUT/client.out\"; do sleep 0.1; i=$((i+1)); done; "
        "xwd -root -silent > \"$OUT/$1.xwd\"; touch \"$OUT/go\"; }; "
        "stage Placed; stage East; stage Back; stage Loading; stage Cave; kill -INT $pid; wait $pid";
    auto env = testsupport::XvfbEnvironment(dir);
    env["SCRIPT"] = script;
    env["CLIENT"] = client;
    env["OUT"] = dir.Path();
    testsupport::ChildProcess xvfb("/bin/sh", {"-c", "exec xvfb-run -a -s '-screen 0 800x600x24' /bin/sh -c \"$SCRIPT\""},
                                   env);
    ASSERT_EQ(xvfb.Wait(90s), 0) << xvfb.Output() << xvfb.Errors();
    const std::string out = dir.ReadFile("client.out").value_or("");
    ASSERT_NE(out.find("Cave\n"), std::string::npos) << out << dir.ReadFile("client.err").value_or("");
    Dump placed, east, back, loading, cave;
    ASSERT_TRUE(ParseDump(dir.ReadFile("Placed.xwd").value_or(""), placed));
    ASSERT_TRUE(ParseDump(dir.ReadFile("East.xwd").value_or(""), east));
    ASSERT_TRUE(ParseDump(dir.ReadFile("Back.xwd").value_or(""), back));
    ASSERT_TRUE(ParseDump(dir.ReadFile("Loading.xwd").value_or(""), loading));
    ASSERT_TRUE(ParseDump(dir.ReadFile("Cave.xwd").value_or(""), cave));
    ASSERT_EQ(placed.width, 800);
    if (const char* keep = std::getenv("MORVAI_SCREENSHOTS")) {
        for (const char* name : {"Placed", "East", "Back", "Loading", "Cave"})
            std::system(("convert xwd:" + dir.Path() + "/" + name + ".xwd " + keep + "/map_" + name + ".png").c_str());
    }

    // Spawn (20, 16) in the view's centre: the view's corner is tile (11, 6).
    for (const Dump* dump : {&placed, &back}) {
        EXPECT_TRUE(Near(*dump, ScreenX(13, 11), ScreenY(10, 6), kGrass));
        EXPECT_TRUE(Near(*dump, ScreenX(22, 11), ScreenY(14, 6), kPaving));
        // The banner at (15, 12) waves its red cloth; the lamp post at (22, 16) is lit.
        EXPECT_TRUE(Near(*dump, MapX(kClothX, 11), MapY(kClothY, 6), kBannerRed));
        EXPECT_TRUE(Near(*dump, MapX(kLightX, 11), MapY(kLightY, 6), kLampLight));
    }
    // Five tiles east: the corner is tile (16, 6); the house's west wall has come into view.
    EXPECT_TRUE(Near(east, ScreenX(18, 16), ScreenY(10, 6), kGrass));
    EXPECT_TRUE(Near(east, ScreenX(31, 16), ScreenY(8, 6), kWall));
    EXPECT_TRUE(Near(east, MapX(kLightX, 16), MapY(kLightY, 6), kLampLight));
    // While the cave loads the screen is black.
    for (int y = 0; y < 600; y += 20)
        for (int x = 0; x < 800; x += 20) ASSERT_EQ(loading.At(x, y), 0u) << x << "," << y;
    // The cave around its spawn (16, 16): the corner is tile (7, 6); floor all round, the
    // sparkle at (12, 9) glinting blue.
    EXPECT_TRUE(Near(cave, ScreenX(16, 7), ScreenY(16, 6), kCaveFloor));
    EXPECT_TRUE(Near(cave, ScreenX(9, 7), ScreenY(20, 6), kCaveFloor));
    const uint32_t glint = cave.At(MapX(12 * 48 + 24, 7), MapY(9 * 32 + 16, 6));
    EXPECT_GE(glint & 0xFF, 200u) << std::hex << glint;  // added onto the floor: bright blue
}

}  // namespace
