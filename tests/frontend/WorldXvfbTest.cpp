// Into the world on a virtual display: the login road, the loading dialog while the map is
// checked, then the market town around the player's character at the screen's centre; a map
// check the server refuses, after which the client ends by itself; the town's others placed,
// walking, stepping and speaking; moves to other maps through exits, one of them behind a
// transition video; the player walking by clicking and through a gate, watched by a second
// player; Alt+F4 back to the menu and in again; the hand-over to another server; and the
// reconnect after a lost connection.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "net/packets/AllPackets.h"
#include "platform/Text.h"
#include "platform/UniAPI.h"
#include "tests/frontend/XvfbRoad.h"
#include "tests/net/RawPlayer.h"
#include "tests/support/Xvfb.h"
#include "tools/testserver/lib/WorldMaps.h"
#include "tools/worldgen/lib/TestWorld.h"

namespace worldxvfbtest {

namespace {

using namespace std::chrono_literals;
using namespace xvfbroad;
using testsupport::Dump;

struct Rgb {
    int r, g, b;
};

// The X server shows the 5-6-5 frame widened: each channel within 8 of the drawn colour.
int Distance(const Dump& dump, int x, int y, Rgb want) {
    const uint32_t got = dump.At(x, y);
    const int r = static_cast<int>(got >> 16 & 0xFF), g = static_cast<int>(got >> 8 & 0xFF), b = static_cast<int>(got & 0xFF);
    return std::max({std::abs(r - want.r), std::abs(g - want.g), std::abs(b - want.b)});
}

// With MORVAI_SCREENSHOTS naming a folder, the road's dump FILE.xwd is kept there as NAME.png.
void KeepScreenshot(const testsupport::TempDir& dir, const std::string& file, const std::string& name) {
    if (const char* keep = std::getenv("MORVAI_SCREENSHOTS"))
        std::system(("convert xwd:" + dir.Join(file + ".xwd") + " " + keep + "/" + name + ".png").c_str());
}

// Market town's spawn (20, 16) with the player's place 8 columns and 9 rows into the view: the
// view's corner is tile (11, 6), the pane 56 left of and 36 above the screen.
constexpr int kLeft = 11, kTop = 6;
int ScreenX(int column) { return (column - kLeft) * 48 - 56 + 1; }
int ScreenY(int row) { return (row - kTop) * 32 - 36 + 1; }
constexpr Rgb kGrass{70, 150, 60}, kPaving{150, 150, 150};

class WorldXvfb : public RoadTest {
protected:
    // The road to the menu, the login, and the world shown around the player, whose id the
    // script then holds in $id.
    std::string InWorld() {
        return RoadToMenu() + LogInFromMenu("tester", "hunter2") +
               "waitfor \"$trace\" '^loading cleared$' || return 1\n"
               "id=$(sed -n 's/^player made \\([0-9]*\\) .*/\\1/p' \"$trace\" | head -n 1)\n";
    }
    // The player's id from the first "player made" line of the trace (0 without one).
    uint32_t PlayerId() const {
        for (const std::string& line : Trace())
            if (line.rfind("player made ", 0) == 0) return static_cast<uint32_t>(std::stoul(line.substr(12)));
        return 0;
    }
    // The client in a world of its own and the server reading the same maps.
    Road WorldRoad(const std::string& actions) {
        const std::string client = WorldClient();
        return {"--language 1 --account tester:hunter2 --world " + Quoted(dir.Join("world")), client, "", "",
                actions, ""};
    }
};

TEST_F(WorldXvfb, Enter) {
    const std::string actions = RoadToMenu() + LogInFromMenu("tester", "hunter2") +
                                "waitfor \"$slog\" 'C 53 CMapCRCPacket 1 ' || return 1\n"
                                "waitfor \"$trace\" '^loading cleared$' || return 1\n"
                                // The fade in has drawn; a few frames more show the map.
                                "sleep 1\n"
                                "xwd -root -silent > \"$dir/world.xwd\"\n";
    Drive(WorldRoad(actions), 150s);
    const std::vector<std::string> trace = Trace();
    EXPECT_TRUE(testsupport::InOrder(trace, {"enter-game", "loading shown", "map 1 Market Town", "loading hidden",
                                             "player made 101 20 16", "view 528 192", "loading cleared"}))
        << testing::PrintToString(trace);
    const std::vector<std::string> log = ServerLog();
    EXPECT_EQ(Count(log, "S 20 SMapCRCPacket 2"), 1u) << testing::PrintToString(log);

    Dump world;
    ASSERT_TRUE(testsupport::ParseDump(dir.ReadFile("world.xwd").value_or(""), world));
    KeepScreenshot(dir, "world", "world_enter");
    ASSERT_EQ(world.width, 800);
    // The ground around the centre: the market's paving, the grass beyond it.
    EXPECT_LE(Distance(world, ScreenX(22), ScreenY(14), kPaving), 8);
    EXPECT_LE(Distance(world, ScreenX(17), ScreenY(19), kPaving), 8);
    EXPECT_LE(Distance(world, ScreenX(13), ScreenY(10), kGrass), 8);
    // The character stands on the centre: its figure covers the paving just above (400, 300).
    int figure = 0;
    for (int y = 260; y < 300; y += 2)
        for (int x = 392; x <= 408; x += 2) figure += Distance(world, x, y, kPaving) > 24;
    EXPECT_GT(figure, 20);
}

TEST_F(WorldXvfb, MapMismatch) {
    const std::string actions = "control 'mapcheck bad'\n" + RoadToMenu() + LogInFromMenu("tester", "hunter2") +
                                "waitfor \"$trace\" '^alert S7$' || return 1\n"
                                // The alert stays three seconds; then the client ends itself.
                                "tries=0\n"
                                "while kill -0 $pid 2>/dev/null; do\n"
                                "    tries=$((tries + 1)); [ $tries -gt 100 ] && return 1\n"
                                "    sleep 0.1\n"
                                "done\n"
                                "echo 'ended by itself'\n";
    const std::vector<std::string> out = Drive(WorldRoad(actions), 150s);
    EXPECT_TRUE(testsupport::InOrder(out, {"ended by itself", "status 0"})) << testing::PrintToString(out);
    EXPECT_EQ(Count(ServerLog(), "S 20 SMapCRCPacket 3"), 1u) << testing::PrintToString(ServerLog());
}

TEST_F(WorldXvfb, MapChangeAndVideo) {
    const std::string actions = InWorld() +
                                // An exit answered at once.
                                "control 'fieldmap 2 16 16'\n"
                                "waitfor \"$slog\" 'C 63 CFieldMapPacket 2 16 16' || return 1\n"
                                "waitfor \"$trace\" '^loading cleared$' 2 || return 1\n"
                                // An exit behind the transition video, ended with Esc.
                                "control 'fieldmap 10001 12 12 video 7'\n"
                                "waitfor \"$trace\" '^video started 7$' || return 1\n"
                                "key Escape\n"
                                "waitfor \"$trace\" '^video finished$' || return 1\n"
                                "waitfor \"$trace\" '^loading cleared$' 3 || return 1\n"
                                // Long enough for a second answer to show in the log.
                                "sleep 1\n";
    Drive(WorldRoad(actions), 150s);
    const std::vector<std::string> trace = Trace();
    EXPECT_TRUE(testsupport::InOrder(trace, {"map 1 Market Town", "loading cleared", "map 2 Old Cave",
                                             "view 336 192", "loading cleared", "video started 7",
                                             "video finished", "map 10001 Far Isle", "loading cleared"}))
        << testing::PrintToString(trace);
    const std::vector<std::string> log = ServerLog();
    EXPECT_EQ(Count(log, "C 63 CFieldMapPacket"), 2u) << testing::PrintToString(log);
    EXPECT_EQ(Count(log, "C 63 CFieldMapPacket 10001 12 12"), 1u) << testing::PrintToString(log);
    // Each map the client read is the server's: the three checks were accepted, the last one
    // of the second map archive's map.
    EXPECT_EQ(Count(log, "S 20 SMapCRCPacket 2"), 3u) << testing::PrintToString(log);
    EXPECT_EQ(Count(log, "C 53 CMapCRCPacket 10001 "), 1u) << testing::PrintToString(log);
}

// The town's others with the server's movers paused: everyone at the tile the world description
// gives, the shop's title, a guard that holds at the turn of its path until the server confirms a
// tile after it, a monster's step, the crier's line, one request for an id nobody has, and the
// figures on the screen.
TEST_F(WorldXvfb, OthersMove) {
    const worldgen::WorldMap* town = worldgen::FindTestWorldMap(1);
    ASSERT_NE(town, nullptr);
    const auto character = [&](worldgen::WorldRole role) {
        for (const worldgen::WorldCharacter& c : town->characters)
            if (c.role == role) return c;
        return worldgen::WorldCharacter{};
    };
    const worldgen::WorldCharacter guard = character(worldgen::WorldRole::kGuard),
                                   shop = character(worldgen::WorldRole::kShopkeeper),
                                   crier = character(worldgen::WorldRole::kCrier);
    ASSERT_FALSE(town->monsters.empty());
    ASSERT_FALSE(town->items.empty());
    const worldgen::WorldMonster& wolf = town->monsters.front();
    const worldgen::WorldMonster& walker = town->monsters.back();
    const auto at = [](const char* what, uint32_t id, int x, int y) {
        return std::string(what) + " " + std::to_string(id) + " " + std::to_string(x) + " " + std::to_string(y);
    };
    const std::string g = std::to_string(guard.id);
    const int gx = guard.tile.x, gy = guard.tile.y;
    const std::string actions =
        "control pause\n" + InWorld() + "waitfor \"$trace\" '^" + at("added item", town->items.back().id, town->items.back().tile.x, town->items.back().tile.y) +
        "$' || return 1\n"
        "sleep 1\n"
        "xwd -root -silent > \"$dir/others.xwd\"\n"
        // Two tiles east, then two south: the guard holds at the turn.
        "control 'walk " + g + " 1:2 2:2'\n"
        "waitfor \"$trace\" '^" + at("tile", guard.id, gx + 2, gy) + "$' || return 1\n"
        "sleep 2\n"
        "echo \"held $(grep -c '^" + at("tile", guard.id, gx + 2, gy + 1) + "$' \"$trace\")\"\n"
        // Its turn is behind it now: the server confirms the tile after it.
        "control 'ack " + g + " " + std::to_string(gx + 2) + " " + std::to_string(gy + 1) + "'\n"
        "waitfor \"$trace\" '^" + at("tile", guard.id, gx + 2, gy + 2) + "$' || return 1\n"
        "control 'move " + std::to_string(walker.id) + " 3'\n"
        "waitfor \"$trace\" '^" + at("tile", walker.id, walker.tile.x - 1, walker.tile.y) + "$' || return 1\n"
        "control 'say " + std::to_string(crier.id) + " 0 Hear ye'\n"
        "waitfor \"$trace\" '^balloon " + std::to_string(crier.id) + " 0 Hear ye$' || return 1\n"
        "control unknown\n"
        "waitfor \"$slog\" 'C 12 CPutRequestPacket 9999' || return 1\n"
        // A monster and the merchant go: their figures leave the screen.
        "control 'remove " + std::to_string(wolf.id) + "'\n"
        "control 'remove " + std::to_string(shop.id) + "'\n"
        "waitfor \"$trace\" '^" + at("removed human", shop.id, shop.tile.x, shop.tile.y) + "$' || return 1\n"
        "sleep 1\n"
        "xwd -root -silent > \"$dir/gone.xwd\"\n"
        // The server's bad values, each followed by a good message: the client stays up.
        "control hostile\n"
        "sleep 3\n"
        "kill -0 $pid && echo 'up after the bad values'\n";
    const std::vector<std::string> out = Drive(WorldRoad(actions), 150s);
    const std::vector<std::string> trace = Trace();
    std::vector<std::string> arrived{at("added human", shop.id, shop.tile.x, shop.tile.y),
                                     "balloon " + std::to_string(shop.id) + " 3 " + platform::ToUtf8(shop.shopTitle),
                                     at("added human", guard.id, gx, gy),
                                     at("added human", crier.id, crier.tile.x, crier.tile.y)};
    for (const worldgen::WorldMonster& m : town->monsters) arrived.push_back(at("added monster", m.id, m.tile.x, m.tile.y));
    for (const worldgen::WorldItem& i : town->items) arrived.push_back(at("added item", i.id, i.tile.x, i.tile.y));
    for (const std::string& line : arrived)
        EXPECT_EQ(Count(trace, line), 1u) << line << " in " << testing::PrintToString(trace);
    EXPECT_TRUE(testsupport::InOrder(
        trace, {"loading cleared", at("tile", guard.id, gx + 1, gy), at("tile", guard.id, gx + 2, gy),
                at("tile", guard.id, gx + 2, gy + 1), at("tile", guard.id, gx + 2, gy + 2),
                at("tile", walker.id, walker.tile.x - 1, walker.tile.y), "balloon " + std::to_string(crier.id) + " 0 Hear ye",
                at("removed monster", wolf.id, wolf.tile.x, wolf.tile.y), at("removed human", shop.id, shop.tile.x, shop.tile.y)}))
        << testing::PrintToString(trace);
    EXPECT_EQ(Count(out, "held 0"), 1u) << testing::PrintToString(out);
    EXPECT_EQ(Count(out, "up after the bad values"), 1u) << testing::PrintToString(out);
    const std::vector<std::string> log = ServerLog();
    EXPECT_EQ(Count(log, "C 12 CPutRequestPacket 9999"), 1u) << testing::PrintToString(log);

    Dump before, after;
    ASSERT_TRUE(testsupport::ParseDump(dir.ReadFile("others.xwd").value_or(""), before));
    ASSERT_TRUE(testsupport::ParseDump(dir.ReadFile("gone.xwd").value_or(""), after));
    KeepScreenshot(dir, "others", "world_others");
    // Above each one's tile centre, its figure covered the ground that shows once it has gone.
    for (const worldgen::WorldTilePos& tile : {wolf.tile, shop.tile}) {
        const int cx = ScreenX(tile.x) + 23, cy = ScreenY(tile.y) + 15;
        int changed = 0;
        for (int y = std::max(0, cy - 48); y < cy + 8; y += 2)
            for (int x = cx - 16; x <= cx + 16; x += 2) {
                const uint32_t was = before.At(x, y);
                changed += Distance(after, x, y, Rgb{int(was >> 16 & 0xFF), int(was >> 8 & 0xFF), int(was & 0xFF)}) > 24;
            }
        EXPECT_GT(changed, 20) << tile.x << " " << tile.y;
    }
}

// The fights of the town: the map's fountain plays from the start; a blow on a monster shows its
// number and its effect; a killing blow leaves the monster standing, dying, until about 2.5 s
// later (the death message a second after the blow changes nothing), when it goes and leaves a
// corpse that fades away.
TEST_F(WorldXvfb, Fights) {
    const worldgen::WorldMap* town = worldgen::FindTestWorldMap(1);
    ASSERT_NE(town, nullptr);
    ASSERT_GE(town->monsters.size(), 2u);
    const worldgen::WorldMonster& struck = town->monsters.front();
    const worldgen::WorldMonster& killed = town->monsters.back();
    const std::string s = std::to_string(struck.id), k = std::to_string(killed.id);
    const std::string actions =
        "control pause\n" + InWorld() +
        "waitfor \"$trace\" '^effect started 1$' || return 1\n"
        "sleep 1\n"
        "xwd -root -silent > \"$dir/calm.xwd\"\n"
        // A burst on the monster as its hit effect.
        "control 'strike 0,0 " + s + " 12 hiteffect 6'\n"
        "waitfor \"$trace\" '^damage 12$' || return 1\n"
        // The trace line comes before the frame that shows it: a few pictures over the next
        // half second, one of which a slow machine has presented.
        "for i in 1 2 3 4; do xwd -root -silent > \"$dir/strike$i.xwd\"; sleep 0.15; done\n"
        "t0=$(date +%s%N)\n"
        "control 'strike 0,0 " + k + " 30 kill'\n"
        "waitfor \"$trace\" '^removed monster " + k + " ' || return 1\n"
        "echo \"dying $(( ($(date +%s%N) - t0) / 1000000 ))\"\n"
        "waitfor \"$trace\" '^corpse gone ' || return 1\n"
        "kill -0 $pid && echo 'up after the fight'\n";
    const std::vector<std::string> out = Drive(WorldRoad(actions), 150s);
    const std::vector<std::string> trace = Trace();
    EXPECT_TRUE(testsupport::InOrder(trace, {"loading cleared", "damage 12", "damage 30"}))
        << testing::PrintToString(trace);
    EXPECT_EQ(Count(trace, "effect started 6"), 1u) << testing::PrintToString(trace);
    EXPECT_EQ(Count(out, "up after the fight"), 1u) << testing::PrintToString(out);
    int dyingMs = -1;
    for (const std::string& line : out)
        if (line.rfind("dying ", 0) == 0) dyingMs = std::atoi(line.c_str() + 6);
    EXPECT_GE(dyingMs, 2000) << testing::PrintToString(out);
    EXPECT_LE(dyingMs, 5000) << testing::PrintToString(out);
    const auto made = std::find_if(trace.begin(), trace.end(), [](const std::string& l) { return l.rfind("corpse made ", 0) == 0; });
    const auto gone = std::find_if(trace.begin(), trace.end(), [](const std::string& l) { return l.rfind("corpse gone ", 0) == 0; });
    EXPECT_TRUE(made != trace.end() && gone != trace.end() && made < gone) << testing::PrintToString(trace);

    Dump calm;
    ASSERT_TRUE(testsupport::ParseDump(dir.ReadFile("calm.xwd").value_or(""), calm));
    KeepScreenshot(dir, "strike1", "world_fights");
    // Around the struck monster the burst and the number changed the picture.
    const int cx = ScreenX(struck.tile.x) + 23, cy = ScreenY(struck.tile.y) + 15;
    int changed = 0;
    for (int shot = 1; shot <= 4; ++shot) {
        Dump strike;
        ASSERT_TRUE(testsupport::ParseDump(dir.ReadFile("strike" + std::to_string(shot) + ".xwd").value_or(""), strike));
        int here = 0;
        for (int y = std::max(0, cy - 80); y < cy + 24; y += 2)
            for (int x = std::max(0, cx - 48); x <= cx + 48; x += 2) {
                const uint32_t was = calm.At(x, y);
                here += Distance(strike, x, y, Rgb{int(was >> 16 & 0xFF), int(was >> 8 & 0xFF), int(was & 0xFF)}) > 24;
            }
        changed = std::max(changed, here);
    }
    EXPECT_GT(changed, 20);
}

// Lines holding the texts come in this order (others may come between).
testing::AssertionResult InOrderHolding(const std::vector<std::string>& lines, const std::vector<std::string>& texts) {
    size_t next = 0;
    for (const std::string& line : lines)
        if (next < texts.size() && line.find(texts[next]) != std::string::npos) ++next;
    if (next == texts.size()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "missing \"" << texts[next] << "\" in " << testing::PrintToString(lines);
}

// The connection ids of the log's lines that hold the text ("#N ..."), in order.
std::vector<std::string> Connections(const std::vector<std::string>& log, const std::string& text) {
    std::vector<std::string> ids;
    for (const std::string& line : log)
        if (line.find(text) != std::string::npos) ids.push_back(line.substr(0, line.find(' ')));
    return ids;
}

// A second player on the server the road starts: once the server names its port, it logs in,
// stands on map 1 and writes "entered" (or "failed") to the file; then it keeps every message
// the server sends it until it is stopped. When the road writes a line to say.txt, it says it
// once, through the client's own chat message.
class Watcher {
public:
    Watcher(std::string dir, std::u16string id, std::u16string password)
        : dir_(std::move(dir)), thread_([this, id, password] { Run(id, password); }) {}
    ~Watcher() { Stop(); }
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    // After Stop.
    const std::vector<std::unique_ptr<SPacket>>& Heard() const { return heard_; }

private:
    void Run(const std::u16string& id, const std::u16string& password) {
        const std::regex listening("^listening 127\\.0\\.0\\.1 ([0-9]+)$");
        int port = 0;
        while (!stop_ && port == 0) {
            for (const std::string& line : Lines(dir_ + "/server.out")) {
                std::smatch m;
                if (std::regex_match(line, m, listening)) port = std::stoi(m[1]);
            }
            if (port == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (stop_) return;
        UniAPI::SetCurrentCodePage(437);
        testserver::WorldMaps maps;
        maps.LoadDescribed();
        const bool entered = maps.Find(1) && player_.Enter(static_cast<uint16_t>(port), id, password, 1, maps.Find(1)->checksum);
        std::ofstream(dir_ + "/watcher.txt") << (entered ? "entered" : "failed") << std::endl;
        bool said = false;
        while (entered && !stop_ && player_.ReadFor(100)) {
            for (auto& packet : player_.TakeAll()) heard_.push_back(std::move(packet));
            const std::vector<std::string> line = said ? std::vector<std::string>{} : Lines(dir_ + "/say.txt");
            if (line.empty()) continue;
            CSayPacket say;
            say.text = platform::FromUtf8(line[0]);
            player_.Send(say);
            said = true;
        }
        for (auto& packet : player_.TakeAll()) heard_.push_back(std::move(packet));
        player_.Close();
    }

    std::string dir_;
    std::atomic<bool> stop_{false};
    nettest::RawPlayer player_;
    std::vector<std::unique_ptr<SPacket>> heard_;
    std::thread thread_;
};

// The player walks by clicking: a click five tiles east announces the path and sends five steps
// that bring the character there; a double click walks on past the tile clicked, eight tiles from
// where the character stood; a click on the gate at the map's edge leads to the next map. A
// second player on the map sees the walker: its character, its paths, each accepted step, and
// its leaving.
TEST_F(WorldXvfb, WalkByClicking) {
    const worldgen::WorldMap* town = worldgen::FindTestWorldMap(1);
    ASSERT_NE(town, nullptr);
    ASSERT_EQ(town->spawn.x, 20);
    ASSERT_EQ(town->spawn.y, 16);
    // The tile (dx, dy) from the player at the screen's centre: (400 + 48 dx, 300 + 32 dy).
    const auto tile = [](int dx, int dy) { return std::to_string(300 + 32 * dy) + " " + std::to_string(400 + 48 * dx); };
    const std::string actions =
        "control pause\n" + InWorld() +
        "waitfor \"$dir/watcher.txt\" '^entered$' || return 1\n"
        "click " + tile(5, 0) + "\n"
        "waitfor \"$trace\" \"^tile $id 25 16$\" || return 1\n"
        "waitfor \"$slog\" ' step 4 to 25 16$' || return 1\n"
        "sleep 0.5\n"
        "echo \"paths $(grep -c 'CMovePathPacket' \"$slog\") steps $(grep -c 'CMovePacket' \"$slog\")\"\n"
        // Two presses in quick succession, three tiles east of the new place.
        "set -- $(spot " + tile(3, 0) + ")\n"
        "timeout 2 xdotool mousemove --window \"$window\" $1 $(($2 - 1)) mousemove --window \"$window\" $1 $2 click --repeat 2 --delay 100 1\n"
        "waitfor \"$trace\" \"^tile $id 33 16$\" || return 1\n"
        // Eight tiles on from here would leave the map: the walk on finds no path there. A
        // press ends it and walks onto the gate at the map's east edge.
        "sleep 1\n"
        "click " + tile(6, 0) + "\n"
        "waitfor \"$trace\" '^map 2 Old Cave$' || return 1\n"
        "waitfor \"$trace\" '^loading cleared$' 2 || return 1\n"
        "sleep 1\n";
    Watcher watcher(dir.Path(), u"watcher", u"secret1");
    Road road = WorldRoad(actions);
    road.serverArgs = "--account watcher:secret1 " + road.serverArgs;
    const std::vector<std::string> out = Drive(road, 200s);
    watcher.Stop();

    EXPECT_EQ(Count(out, "paths 1 steps 5"), 1u) << testing::PrintToString(out) << testing::PrintToString(ServerLog());
    const std::vector<std::string> trace = Trace();
    const uint32_t id = PlayerId();
    ASSERT_NE(id, 0u) << testing::PrintToString(trace);
    const auto at = [&](int x, int y) { return "tile " + std::to_string(id) + " " + std::to_string(x) + " " + std::to_string(y); };
    EXPECT_TRUE(testsupport::InOrder(trace, {"loading cleared", at(21, 16), at(22, 16), at(23, 16), at(24, 16), at(25, 16),
                                             at(28, 16), at(33, 16), "map 2 Old Cave", "loading cleared"}))
        << testing::PrintToString(trace);
    const std::vector<std::string> log = ServerLog();
    // The double click's walk goes past its tile (28, 16), eight tiles on from where it began.
    EXPECT_TRUE(InOrderHolding(log, {"CMovePathPacket", "step 4 to 25 16",
                                     "to 33 16", "to 39 16", "SFieldMapPacket"}));

    // The watcher's view of the walker.
    size_t puts = 0, paths = 0, acks = 0, removals = 0;
    bool fromSpawn = false;
    for (const auto& packet : watcher.Heard()) {
        if (auto* put = dynamic_cast<SPutHumanObjectPacket*>(packet.get()); put && put->objectId == id) ++puts;
        if (auto* path = dynamic_cast<SMovePathPacket*>(packet.get()); path && path->objectId == id) {
            ++paths;
            fromSpawn |= path->path.startX == 20 && path->path.startY == 16 && path->path.endX == 25 && path->path.endY == 16;
        }
        if (auto* ack = dynamic_cast<SMoveHumanAckPacket*>(packet.get()); ack && ack->objectId == id) ++acks;
        if (auto* gone = dynamic_cast<SRemoveObjectsPacket*>(packet.get()); gone && gone->objectId == id) ++removals;
    }
    EXPECT_EQ(puts, 1u);
    EXPECT_GE(paths, 2u) << "the click's path and the walk on's";
    EXPECT_TRUE(fromSpawn) << "the click's path from the spawn to five tiles east";
    EXPECT_EQ(acks, 19u) << "every step from the spawn to the gate";
    EXPECT_EQ(removals, 1u) << "gone through the gate";
}

// Alt+F4 in the world quits the game for the menu; the player logs in and enters again; Alt+F4
// at the menu ends the client (Drive checks its status 0).
TEST_F(WorldXvfb, EnterAndLeave) {
    const std::string actions = InWorld() +
                                "key alt+F4\n"
                                "waitfor \"$trace\" '^game left$' || return 1\n"
                                "waitfor \"$trace\" '^build 0$' 2 || return 1\n" +
                                LogInFromMenu("tester", "hunter2", 2) +
                                "waitfor \"$slog\" 'C 53 CMapCRCPacket 1 ' 2 || return 1\n"
                                "waitfor \"$trace\" '^loading cleared$' 2 || return 1\n"
                                "key alt+F4\n"
                                "waitfor \"$trace\" '^game left$' 2 || return 1\n";
    Drive(WorldRoad(actions), 200s);
    const std::vector<std::string> trace = Trace();
    EXPECT_TRUE(testsupport::InOrder(trace, {"enter-game", "loading cleared", "build 0", "main menu shown",
                                             "game left", "enter-game", "loading cleared", "main menu shown",
                                             "game left"}))
        << testing::PrintToString(trace);
    const std::vector<std::string> log = ServerLog();
    EXPECT_TRUE(InOrderHolding(log, {"C 53 CMapCRCPacket 1 ", "C 11 CQuitPacket", "leaves the world",
                                     "C 3 CLoginPacket", "C 53 CMapCRCPacket 1 ", "C 11 CQuitPacket"}));
    // The connection stays: both logins came on it.
    const std::vector<std::string> logins = Connections(log, "C 3 CLoginPacket");
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(logins[0], logins[1]);
}

// The server hands the player over to itself: the new connection's first message is the ticket
// alone, and the world entry runs again there.
TEST_F(WorldXvfb, Transfer) {
    const std::string actions = InWorld() +
                                "control transfer\n"
                                "waitfor \"$slog\" 'session continued' || return 1\n"
                                "waitfor \"$slog\" 'C 53 CMapCRCPacket 1 ' 2 || return 1\n"
                                "waitfor \"$trace\" '^loading cleared$' 2 || return 1\n";
    Drive(WorldRoad(actions), 150s);
    const std::vector<std::string> log = ServerLog();
    const std::vector<std::string> handedOver = Connections(log, "C 16 CTransferServerPacket");
    ASSERT_EQ(handedOver.size(), 1u) << testing::PrintToString(log);
    const std::string& id = handedOver[0];
    // Everything the new connection sent: the ticket first, no version, then the map check.
    const std::vector<std::string> sent = [&] {
        std::vector<std::string> lines;
        for (const std::string& line : log)
            if (line.rfind(id + " C ", 0) == 0) lines.push_back(line.substr(id.size() + 1));
        return lines;
    }();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].rfind("C 16 CTransferServerPacket", 0), 0u) << testing::PrintToString(sent);
    EXPECT_EQ(Count(sent, "C 0 "), 0u);
    EXPECT_EQ(Count(sent, "C 53 CMapCRCPacket 1 "), 1u);
    EXPECT_TRUE(InOrderHolding(log, {id + " session continued", id + " enters the world", id + " S 20 SMapCRCPacket 2"}));
    const std::vector<std::string> trace = Trace();
    EXPECT_EQ(Count(trace, "loading shown"), 2u) << testing::PrintToString(trace);
    EXPECT_EQ(Count(trace, "alert S"), 0u) << testing::PrintToString(trace);
}

// The server closes the connection: the question, Enter, a new connection greeted under the
// default key with the version, and the main menu.
TEST_F(WorldXvfb, LostConnection) {
    const std::string actions = InWorld() +
                                "control close\n"
                                "waitfor \"$trace\" '^alert S16$' || return 1\n"
                                "key Return\n"
                                "waitfor \"$trace\" '^game left$' || return 1\n";
    Drive(WorldRoad(actions), 150s);
    EXPECT_TRUE(testsupport::InOrder(Trace(), {"loading cleared", "alert S16", "main menu shown", "game left"}))
        << testing::PrintToString(Trace());
    const std::vector<std::string> log = ServerLog();
    const std::vector<std::string> closed = Connections(log, "closed by the server");
    ASSERT_EQ(closed.size(), 1u) << testing::PrintToString(log);
    const std::vector<std::string> connected = Connections(log, " connected (");
    ASSERT_FALSE(connected.empty());
    const std::string& fresh = connected.back();
    EXPECT_NE(fresh, closed[0]);
    EXPECT_TRUE(InOrderHolding(log, {closed[0] + " closed by the server", fresh + " connected",
                                     fresh + " tag under the default key", fresh + " C 0 CVersionPacket"}));
}

// The player's things and the mouse on the world: the entry fills the inventory, the equipment
// and the actions; right clicks on three items lying on one tile beside the player show them in
// turn and a left click takes the one shown (gone from the ground, in a new inventory slot); the
// button held on a monster beside the player attacks it, at most once a second, until the third
// blow leaves a corpse; the monster comes back elsewhere later.
TEST_F(WorldXvfb, FightAndPickUp) {
    const worldgen::WorldMap* town = worldgen::FindTestWorldMap(1);
    ASSERT_NE(town, nullptr);
    ASSERT_GE(town->items.size(), 3u);
    // A monster of record kind 2, one that fights (kind 1 talks).
    const auto fighter = std::find_if(town->monsters.begin(), town->monsters.end(),
                                      [](const worldgen::WorldMonster& m) { return m.kind == 2; });
    ASSERT_NE(fighter, town->monsters.end());
    const std::string w = std::to_string(fighter->id);
    // The player stands on the spawn (20, 16), drawn at the screen's centre; the tile (dx, dy)
    // from it has its centre at (400 + 48 dx, 300 + 32 dy). The monster east of it, the items west.
    const std::string itemSpot = "300 352";
    std::string place = "control 'place " + w + " 21 16 3'\n";
    for (size_t i = 0; i < 3; ++i) place += "control 'place " + std::to_string(town->items[i].id) + " 19 16'\n";
    const std::string rightClick =
        "timeout 2 xdotool mousemove --window \"$window\" $(spot 299 352) mousemove --window \"$window\" $(spot 300 352) "
        "click 3\n";
    const std::string actions =
        "control pause\n" + InWorld() +
        "waitfor \"$trace\" '^slot action 41 ' || return 1\n" + place +
        "waitfor \"$trace\" '^added item " + std::to_string(town->items[2].id) + " 19 16$' || return 1\n"
        "waitfor \"$trace\" '^added monster " + w + " 21 16$' || return 1\n"
        // The item cycle: each right click shows the next item of the tile.
        + rightClick + "waitfor \"$trace\" '^item shown ' 1 || return 1\n" +
        rightClick + "waitfor \"$trace\" '^item shown ' 2 || return 1\n" +
        rightClick + "waitfor \"$trace\" '^item shown ' 3 || return 1\n"
        "click " + itemSpot + "\n"
        "waitfor \"$slog\" ' takes item ' || return 1\n"
        "waitfor \"$trace\" '^slot inventory 4 ' || return 1\n"
        // The button held on the monster: the chase attacks it, once a second.
        "timeout 2 xdotool mousemove --window \"$window\" $(spot 291 448) mousemove --window \"$window\" "
        "$(spot 292 448) mousedown 1\n"
        "waitfor \"$slog\" 'C 19 CAttackPacket " + w + "' || return 1\n"
        "t1=$(date +%s%N)\n"
        "sleep 0.5\n"
        "echo \"early $(grep -c 'C 19 CAttackPacket' \"$slog\") after $(( ($(date +%s%N) - t1) / 1000000 ))\"\n"
        "waitfor \"$slog\" 'C 19 CAttackPacket " + w + "' 3 || return 1\n"
        "echo \"three attacks in $(( ($(date +%s%N) - t1) / 1000000 ))\"\n"
        "waitfor \"$trace\" '^corpse made ' || return 1\n"
        "timeout 2 xdotool mouseup 1\n"
        "waitfor \"$trace\" '^added monster " + w + " ' 3 || return 1\n"
        "kill -0 $pid && echo 'up after the fight'\n";
    const std::vector<std::string> out = Drive(WorldRoad(actions), 150s);
    const std::vector<std::string> trace = Trace();
    const std::vector<std::string> log = ServerLog();
    for (const char* line : {"slot inventory 1 1", "slot inventory 2 4", "slot inventory 3 2", "slot equipment 1 0",
                             "slot equipment 0 2", "slot action 1 1", "slot action 2 3", "slot action 41 4"})
        EXPECT_EQ(Count(trace, line), 1u) << line << " in " << testing::PrintToString(trace);

    // Three different items shown, and the last one shown taken.
    std::vector<std::string> shown;
    for (const std::string& line : trace)
        if (line.rfind("item shown ", 0) == 0) shown.push_back(line.substr(11));
    ASSERT_EQ(shown.size(), 3u) << testing::PrintToString(trace);
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_NE(shown[1], shown[2]);
    EXPECT_NE(shown[0], shown[2]);
    EXPECT_EQ(Count(log, "C 7 CGetPacket " + shown[2]), 1u) << testing::PrintToString(log);
    EXPECT_EQ(Count(log, "C 7 CGetPacket"), 1u) << testing::PrintToString(log);
    EXPECT_TRUE(testsupport::InOrder(trace, {"item shown " + shown[2], "removed item " + shown[2] + " 19 16"}))
        << testing::PrintToString(trace);

    // One attack in the first half second, three in all, at least a second apart; then the corpse.
    // The half second is only judged when the script kept pace with the client: on a machine too
    // busy for that, the count came late and says nothing.
    for (const std::string& line : out) {
        int count = 0, ms = 0;
        if (std::sscanf(line.c_str(), "early %d after %d", &count, &ms) == 2 && ms < 700) {
            EXPECT_EQ(count, 1) << line;
        }
    }
    EXPECT_EQ(Count(out, "early "), 1u) << testing::PrintToString(out);
    EXPECT_EQ(Count(log, "C 19 CAttackPacket " + w), 3u) << testing::PrintToString(log);
    int threeMs = -1;
    for (const std::string& line : out)
        if (line.rfind("three attacks in ", 0) == 0) threeMs = std::atoi(line.c_str() + 17);
    // Two gaps of a second, timed from the script's sight of the first attack, which a busy
    // machine may see late: a limiter letting attacks through twice a second would give 1000.
    EXPECT_GE(threeMs, 1500) << testing::PrintToString(out);
    // A blow's number waits for the player's strike to land, which the chase's next attack may
    // end, and that attack finishes a dying monster at once: the numbers come, but not always
    // all of them, nor all before the corpse.
    EXPECT_GE(Count(trace, "damage "), 1u) << testing::PrintToString(trace);
    EXPECT_EQ(Count(trace, "corpse made"), 1u) << testing::PrintToString(trace);
    // Back elsewhere.
    std::vector<std::string> added;
    for (const std::string& line : trace)
        if (line.rfind("added monster " + w + " ", 0) == 0) added.push_back(line);
    ASSERT_EQ(added.size(), 3u) << testing::PrintToString(trace);
    EXPECT_NE(added[2], "added monster " + w + " 21 16");
    EXPECT_EQ(Count(out, "up after the fight"), 1u) << testing::PrintToString(out);
}

// Pixels of the box (left, top, right, bottom) that differ from the other picture by more than
// the 5-6-5 frame's rounding.
int Changed(const Dump& a, const Dump& b, int left, int top, int right, int bottom) {
    int changed = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const uint32_t was = a.At(x, y);
            changed += Distance(b, x, y, Rgb{int(was >> 16 & 0xFF), int(was >> 8 & 0xFF), int(was & 0xFF)}) > 24;
        }
    return changed;
}

// Bound keys and the server's messages in the world, everyone else still: F5 asks for the
// surroundings again; Tab shows the mini-map at the map's top left; an emoticon key does nothing
// below the emoticon's level and sends it at that level; a one-second message shows its alert,
// which goes by itself; a hold keeps the character from walking until it is lifted; Space
// attacks the monster in front; Esc with no side dialog shown asks whether to leave, and Enter
// on that question leaves with the quit message to the main menu.
TEST_F(WorldXvfb, KeysAndMessages) {
    const worldgen::WorldMap* town = worldgen::FindTestWorldMap(1);
    ASSERT_NE(town, nullptr);
    const auto fighter = std::find_if(town->monsters.begin(), town->monsters.end(),
                                      [](const worldgen::WorldMonster& m) { return m.kind == 2; });
    ASSERT_NE(fighter, town->monsters.end());
    const std::string w = std::to_string(fighter->id);
    const std::string actions =
        "control pause\n" + InWorld() +
        "key F5\n"
        "waitfor \"$slog\" 'C 56 CRefreshPacket' || return 1\n"
        "sleep 0.5\n"
        "xwd -root -silent > \"$dir/plain.xwd\"\n"
        // Tab; the picture taken once it shows the player's mark, red over the grass.
        "key Tab\n"
        "for i in $(seq 30); do\n"
        "    xwd -root -silent > \"$dir/minimap.xwd\"\n"
        "    [ \"$(convert \"xwd:$dir/minimap.xwd\" -format '%[fx:p{23,176}.r > p{23,176}.g]' info:)\" = 1 ] && break\n"
        "    sleep 0.1\n"
        "done\n"
        // Emoticon 3 wants level 11: refused at 1, sent at 11.
        "key alt+3\n"
        "sleep 0.5\n"
        "echo \"emoticons at 1: $(grep -c ' emoticon ' \"$slog\")\"\n"
        "control 'level 11'\n"
        "waitfor \"$slog\" 'S 8 SStatusPacket [0-9]* 11 ' || return 1\n"
        // Pressed again until the client has read its new level.
        "for i in 1 2 3 4 5; do key alt+3; settle \"$slog\" ' emoticon ' 10 && break; done\n"
        "waitfor \"$slog\" ' emoticon ' || return 1\n"
        // The one-second message.
        "control 'message 17 Hold still'\n"
        "waitfor \"$trace\" '^alert THold still$' || return 1\n"
        // Its line comes before the frame that shows it.
        "sleep 0.3\n"
        "xwd -root -silent > \"$dir/message.xwd\"\n"
        "sleep 1.5\n"
        "xwd -root -silent > \"$dir/after.xwd\"\n"
        // Held, a click walks nowhere; released, it walks.
        "control 'block 0 5'\n"
        "waitfor \"$slog\" 'SBlockClientPacket' || return 1\n"
        "sleep 0.5\n"
        "click 300 448\n"
        "sleep 1\n"
        "echo \"held moves $(grep -c 'CMovePathPacket\\|CMovePacket' \"$slog\")\"\n"
        "control 'block 1 5'\n"
        "waitfor \"$slog\" 'SBlockClientPacket' 2 || return 1\n"
        "sleep 0.5\n"
        "click 300 448\n"
        "waitfor \"$trace\" \"^tile $id 21 16$\" || return 1\n"
        // Facing east now: the monster in front takes the attack.
        "control 'place " + w + " 22 16 3'\n"
        "waitfor \"$trace\" '^added monster " + w + " 22 16$' || return 1\n"
        "pointat 290 448 \"$dir/hover.xwd\" || return 1\n"
        "key space\n"
        "waitfor \"$slog\" 'C 19 CAttackPacket " + w + "' || return 1\n"
        "key Escape\n"
        "waitfor \"$trace\" '^alert S81$' || return 1\n"
        "key Return\n"
        "waitfor \"$trace\" '^game left$' || return 1\n";
    const std::vector<std::string> out = Drive(WorldRoad(actions), 200s);
    for (const char* shot : {"minimap", "message", "hover"}) KeepScreenshot(dir, shot, std::string("keys_") + shot);
    EXPECT_TRUE(testsupport::InOrder(Trace(), {"loading cleared", "alert THold still", "alert S81", "main menu shown",
                                               "game left"}))
        << testing::PrintToString(Trace());
    const std::vector<std::string> log = ServerLog();
    EXPECT_TRUE(InOrderHolding(log, {"C 56 CRefreshPacket", "the status level is 11", "C 29 CEmotionPacket 1 1 ",
                                     "emoticon 1", "SMessagePacket 17", "SBlockClientPacket 0 5", "SBlockClientPacket 1 5",
                                     "CMovePathPacket", "C 19 CAttackPacket " + w, "C 11 CQuitPacket",
                                     "leaves the world"}));
    EXPECT_EQ(Count(out, "emoticons at 1: 0"), 1u) << testing::PrintToString(out);
    EXPECT_EQ(Count(out, "held moves 0"), 1u) << testing::PrintToString(out);

    Dump plain, miniMap, message, after, hover;
    for (auto [file, dump] : {std::pair{"plain", &plain}, {"minimap", &miniMap}, {"message", &message}, {"after", &after},
                              {"hover", &hover}})
        ASSERT_TRUE(testsupport::ParseDump(dir.ReadFile(std::string(file) + ".xwd").value_or(""), *dump)) << file;
    // The mini-map over the map's top left: the few blocked tiles and the marks of the town, and
    // the player's tile marked half red over the grass; the ground elsewhere stays (but for a
    // few pixels of an animation's step between the two pictures).
    EXPECT_GT(Changed(plain, miniMap, 3, 160, 44, 193), 40);
    EXPECT_LE(Distance(miniMap, 3 + 20, 160 + 16, Rgb{162, 75, 30}), 12);
    EXPECT_LT(Changed(plain, miniMap, 600, 400, 800, 600), 100);
    // The message's frame beside the character, gone a second later.
    EXPECT_GT(Changed(plain, message, 310, 256, 380, 270), 500);
    EXPECT_LT(Changed(plain, after, 310, 256, 380, 270), 20);
    // The monster under the pointer has its name in white above it.
    int white = 0;
    for (int y = 216; y < 238; ++y)
        for (int x = 400; x < 496; ++x) white += Distance(hover, x, y, Rgb{255, 255, 255}) <= 24;
    EXPECT_GT(white, 20);
}

// The whole road as a player takes it, on a larger screen: in, the town's others moving and the
// crier calling; a second player beside the character says "hello", which the server passes to
// this client, and the client shows over the speaker; a click walks, a click takes an item, two
// more reach the gate and the next map; Esc and Enter on the quit question leave for the main
// menu; in again; the server closes the connection, and Enter on that alert connects anew.
// Alt+F4 at the menu then ends the client (Drive checks its status 0).
TEST_F(WorldXvfb, FullRoad) {
    const worldgen::WorldMap* town = worldgen::FindTestWorldMap(1);
    ASSERT_NE(town, nullptr);
    ASSERT_EQ(town->spawn.x, 20);
    ASSERT_EQ(town->spawn.y, 16);
    std::string guard, crier, monsters;
    for (const worldgen::WorldCharacter& c : town->characters) {
        if (c.role == worldgen::WorldRole::kGuard) guard = std::to_string(c.id);
        if (c.role == worldgen::WorldRole::kCrier) crier = std::to_string(c.id);
    }
    for (const worldgen::WorldMonster& m : town->monsters) monsters += (monsters.empty() ? "" : "\\|") + std::to_string(m.id);
    ASSERT_FALSE(guard.empty() || crier.empty() || monsters.empty() || town->items.empty());
    const std::string item = std::to_string(town->items.front().id);
    const auto tile = [](int dx, int dy) { return std::to_string(300 + 32 * dy) + " " + std::to_string(400 + 48 * dx); };
    const std::string actions =
        InWorld() +
        "waitfor \"$dir/watcher.txt\" '^entered$' || return 1\n"
        // The others go about their business.
        "waitfor \"$trace\" '^tile " + guard + " ' 2 || return 1\n"
        "waitfor \"$trace\" '^tile \\(" + monsters + "\\) ' || return 1\n"
        "waitfor \"$trace\" '^balloon " + crier + " ' || return 1\n"
        "echo hello > \"$dir/say.txt\"\n"
        "waitfor \"$trace\" '^balloon [0-9]* 0 hello$' || return 1\n"
        "sleep 0.3\n"
        "xwd -root -silent > \"$dir/hello.xwd\"\n"
        // A line typed into the chat: said, over the player's own head and in the history.
        "key Return\n"
        "waitfor \"$trace\" '^chat open$' || return 1\n"
        "typeit 'good day'\n"
        "key Return\n"
        "waitfor \"$slog\" 'C 14 CSayPacket 0 \"good day\"' || return 1\n"
        "waitfor \"$trace\" \"^balloon $id 0 good day$\" || return 1\n"
        "waitfor \"$trace\" '^log history good day$' || return 1\n"
        "sleep 0.3\n"
        "xwd -root -silent > \"$dir/chat.xwd\"\n"
        // Still from here on, so that nobody stands in the way.
        "control pause\n"
        "click " + tile(5, 0) + "\n"
        "waitfor \"$trace\" \"^tile $id 25 16$\" || return 1\n"
        "control 'place " + item + " 26 16'\n"
        "waitfor \"$trace\" '^added item " + item + " 26 16$' || return 1\n"
        "click " + tile(1, 0) + "\n"
        "waitfor \"$slog\" ' takes item " + item + "' || return 1\n"
        "waitfor \"$trace\" '^removed item " + item + " ' || return 1\n"
        "click " + tile(8, 0) + "\n"
        "waitfor \"$trace\" \"^tile $id 33 16$\" || return 1\n"
        "click " + tile(6, 0) + "\n"
        "waitfor \"$trace\" '^map 2 Old Cave$' || return 1\n"
        "waitfor \"$trace\" '^loading cleared$' 2 || return 1\n"
        "key Escape\n"
        "waitfor \"$trace\" '^alert S81$' || return 1\n"
        "sleep 0.3\n"
        "xwd -root -silent > \"$dir/quit.xwd\"\n"
        "key Return\n"
        "waitfor \"$trace\" '^game left$' || return 1\n"
        "waitfor \"$trace\" '^build 0$' 2 || return 1\n" +
        LogInFromMenu("tester", "hunter2", 2) +
        "waitfor \"$trace\" '^loading cleared$' 3 || return 1\n"
        "control close\n"
        "waitfor \"$trace\" '^alert S16$' || return 1\n"
        "sleep 0.3\n"
        "xwd -root -silent > \"$dir/lost.xwd\"\n"
        "key Return\n"
        "waitfor \"$trace\" '^game left$' 2 || return 1\n"
        // The watcher's greeting, the client's first, and the one of its new connection.
        "waitfor \"$slog\" 'C 0 CVersionPacket' 3 || return 1\n";
    Watcher watcher(dir.Path(), u"watcher", u"secret1");
    screen = "1024x768x24";
    Road road = WorldRoad(actions);
    road.serverArgs = "--account watcher:secret1 " + road.serverArgs;
    Drive(road, 240s);
    watcher.Stop();
    for (const char* shot : {"hello", "chat", "quit", "lost"}) KeepScreenshot(dir, shot, std::string("road_") + shot);

    const std::vector<std::string> trace = Trace();
    const uint32_t id = PlayerId();
    ASSERT_NE(id, 0u) << testing::PrintToString(trace);
    const auto at = [&](int x, int y) { return "tile " + std::to_string(id) + " " + std::to_string(x) + " " + std::to_string(y); };
    EXPECT_TRUE(InOrderHolding(trace, {"enter-game", "loading shown", "map 1 Market Town", "loading cleared",
                                             "balloon " + crier + " ", at(25, 16), "removed item " + item, at(33, 16),
                                             "map 2 Old Cave", "loading cleared", "alert S81", "main menu shown",
                                             "game left", "enter-game", "loading cleared", "alert S16",
                                             "main menu shown", "game left"}));

    const std::vector<std::string> log = ServerLog();
    // The client's connection is the one that quit; the watcher's said the line.
    const std::vector<std::string> quitters = Connections(log, "C 11 CQuitPacket");
    const std::vector<std::string> speakers = Connections(log, "C 14 CSayPacket 0 \"hello\"");
    ASSERT_EQ(quitters.size(), 1u) << testing::PrintToString(log);
    ASSERT_EQ(speakers.size(), 1u) << testing::PrintToString(log);
    EXPECT_EQ(Connections(log, "C 14 CSayPacket 0 \"good day\""), quitters);
    const std::string& client = quitters[0];
    std::string heard;
    for (const std::string& line : log)
        if (line.rfind(client + " S 13 SSayPacket", 0) == 0 && line.find("hello") != std::string::npos) heard = line;
    ASSERT_FALSE(heard.empty()) << testing::PrintToString(log);
    // Its balloon hangs over the speaker, whose id the server's line names.
    std::string balloon;
    for (const std::string& line : trace)
        if (line.rfind("balloon ", 0) == 0 && line.size() > 6 && line.substr(line.size() - 8) == " 0 hello") balloon = line;
    ASSERT_FALSE(balloon.empty());
    const std::string speaker = balloon.substr(8, balloon.find(' ', 8) - 8);
    EXPECT_NE(speaker, std::to_string(id));
    EXPECT_NE(heard.find(" " + speaker + " "), std::string::npos) << heard << " / " << balloon;
    EXPECT_TRUE(InOrderHolding(log, {client + " C 7 CGetPacket " + item, "SFieldMapPacket", client + " C 11 CQuitPacket",
                                     client + " C 3 CLoginPacket", client + " closed by the server"}));
    // The reconnect: a fresh connection greeted under the default key.
    const std::vector<std::string> connected = Connections(log, " connected (");
    ASSERT_FALSE(connected.empty());
    EXPECT_TRUE(InOrderHolding(log, {client + " closed by the server", connected.back() + " C 0 CVersionPacket"}));
}

// The chat's channel button steps through the channels: each press opens the chat line, and the
// line typed goes to the next channel (2, 1, 3, 2 from the say mode), the server's answer to the
// map coming back into the history.
class ChatXvfb : public WorldXvfb {};

TEST_F(ChatXvfb, ChannelSteps) {
    std::string actions = InWorld();
    const char* channels[] = {"2", "1", "3", "2"};
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i + 1), text = "line" + n;
        actions += "click " + Centre(8, 4) + "\n"
                   "waitfor \"$trace\" '^chat open$' " + n + " || return 1\n"
                   "typeit " + text + "\n"
                   "key Return\n"
                   "waitfor \"$slog\" 'C 25 CWhisperPacket 0 \"!" + channels[i] + "\" \"" + text + "\"' || return 1\n"
                   "waitfor \"$trace\" '^log history tester\"" + text + "$' || return 1\n";
    }
    actions += "sleep 0.3\nxwd -root -silent > \"$dir/channels.xwd\"\n";
    Drive(WorldRoad(actions), 150s);
    KeepScreenshot(dir, "channels", "chat_channels");
    const std::vector<std::string> log = ServerLog();
    std::vector<std::string> chat;
    for (const std::string& line : Trace())
        if (line.rfind("chat ", 0) == 0 || line.rfind("log ", 0) == 0 || line.rfind("focus", 0) == 0) chat.push_back(line);
    for (const std::string& line : log)
        if (line.find("CWhisperPacket") != std::string::npos) chat.push_back(line);
    EXPECT_TRUE(InOrderHolding(log, {"\"!2\" \"line1\"", "\"!1\" \"line2\"", "\"!3\" \"line3\"", "\"!2\" \"line4\""}))
        << testing::PrintToString(chat);
}

}  // namespace

}  // namespace worldxvfbtest
