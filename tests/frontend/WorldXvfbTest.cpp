// Into the world on a virtual display, started in the world (the front end's road has its own
// screen tests): the loading dialog while the map is checked, then the market town around the
// player's character at the screen's centre; a map check the server refuses, after which the
// client ends by itself; the town's others placed, walking, stepping and speaking; moves to other
// maps through exits, one of them behind a transition video; the player walking by clicking and
// through a gate, watched by a second player; Alt+F4 back to the menu and in again; the hand-over
// to another server; and the reconnect after a lost connection.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/UserProfile.h"
#include "net/packets/AllPackets.h"
#include "platform/Text.h"
#include "tests/support/WorldScreenRig.h"
#include "tests/support/WorldScreenTest.h"
#include "tests/support/Xvfb.h"
#include "tools/worldgen/lib/TestWorld.h"

namespace worldxvfbtest {

namespace {

using namespace std::chrono_literals;
using testsupport::Dump;
using testsupport::InOrder;
using testsupport::WorldScreenOptions;
using testsupport::WorldScreenRig;

struct Rgb {
    int r, g, b;
};

// The X server shows the 5-6-5 frame widened: each channel within 8 of the drawn colour.
int Distance(const Dump& dump, int x, int y, Rgb want) {
    const uint32_t got = dump.At(x, y);
    const int r = static_cast<int>(got >> 16 & 0xFF), g = static_cast<int>(got >> 8 & 0xFF), b = static_cast<int>(got & 0xFF);
    return std::max({std::abs(r - want.r), std::abs(g - want.g), std::abs(b - want.b)});
}

Rgb ColourAt(const Dump& dump, int x, int y) {
    const uint32_t c = dump.At(x, y);
    return Rgb{int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)};
}

// Pixels of the box (left, top, right, bottom), every step-th in each direction, that differ
// from the other picture by more than the 5-6-5 frame's rounding.
int Changed(const Dump& a, const Dump& b, int left, int top, int right, int bottom, int step = 1) {
    int changed = 0;
    for (int y = std::max(0, top); y < std::min(bottom, a.height); y += step)
        for (int x = std::max(0, left); x < std::min(right, a.width); x += step)
            changed += Distance(b, x, y, ColourAt(a, x, y)) > 24;
    return changed;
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

size_t Count(const std::vector<std::string>& lines, const std::string& text) {
    size_t n = 0;
    for (const std::string& line : lines) n += line.find(text) != std::string::npos;
    return n;
}

// Market town's spawn (20, 16) with the player's place 8 columns and 9 rows into the view: the
// view's corner is tile (11, 6), the pane 56 left of and 36 above the screen.
constexpr int kLeft = 11, kTop = 6;
int ScreenX(int column) { return (column - kLeft) * 48 - 56 + 1; }
int ScreenY(int row) { return (row - kTop) * 32 - 36 + 1; }
constexpr Rgb kGrass{70, 150, 60}, kPaving{150, 150, 150};

// The town around the spawn at its full colours: the map has faded in.
bool TownShown(const Dump& dump) {
    return dump.width == 800 && Distance(dump, ScreenX(22), ScreenY(14), kPaving) <= 8 &&
           Distance(dump, ScreenX(17), ScreenY(19), kPaving) <= 8 && Distance(dump, ScreenX(13), ScreenY(13), kGrass) <= 8;
}

// The centre of the tile (dx, dy) from the player at the screen's centre, as "Y X".
int TileY(int dy) { return 300 + 32 * dy; }
int TileX(int dx) { return 400 + 48 * dx; }

std::string Id(uint32_t id) { return std::to_string(id); }

std::string At(const char* what, uint32_t id, int x, int y) {
    return std::string(what) + " " + Id(id) + " " + std::to_string(x) + " " + std::to_string(y);
}

const worldgen::WorldCharacter& Character(const worldgen::WorldMap& map, worldgen::WorldRole role) {
    for (const worldgen::WorldCharacter& c : map.characters)
        if (c.role == role) return c;
    static const worldgen::WorldCharacter none;
    return none;
}

// A monster of record kind 2, one that fights (kind 1 talks); null when the town has none.
const worldgen::WorldMonster* Fighter(const worldgen::WorldMap& map) {
    for (const worldgen::WorldMonster& m : map.monsters)
        if (m.kind == 2) return &m;
    return nullptr;
}

class WorldXvfb : public testsupport::WorldScreenTest {
protected:
    const worldgen::WorldMap& town = *worldgen::FindTestWorldMap(1);
};

TEST_F(WorldXvfb, Enter) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(world->CountLog("C 53 CMapCRCPacket 1 "), 1u);
    Dump shown;
    EXPECT_TRUE(world->ShotUntil("world", TownShown, &shown));
    world->KeepShot("world", "world_enter");
    const std::vector<std::string> trace = world->Trace();
    EXPECT_TRUE(InOrder(trace, {"enter-game", "loading shown", "map 1 Market Town", "loading hidden",
                                "player made 101 20 16", "view 528 192", "loading cleared"}))
        << testing::PrintToString(trace);
    EXPECT_EQ(world->CountLog("S 20 SMapCRCPacket 2"), 1u) << testing::PrintToString(world->Log());

    ASSERT_EQ(shown.width, 800);
    // The ground around the centre: the market's paving, the grass beyond it.
    EXPECT_LE(Distance(shown, ScreenX(22), ScreenY(14), kPaving), 8);
    EXPECT_LE(Distance(shown, ScreenX(17), ScreenY(19), kPaving), 8);
    EXPECT_LE(Distance(shown, ScreenX(13), ScreenY(13), kGrass), 8);
    // The character stands on the centre: its figure covers the paving just above (400, 300).
    int figure = 0;
    for (int y = 260; y < 300; y += 2)
        for (int x = 392; x <= 408; x += 2) figure += Distance(shown, x, y, kPaving) > 24;
    EXPECT_GT(figure, 20);
}

TEST_F(WorldXvfb, MapMismatch) {
    WorldScreenOptions options;
    options.controls = {"mapcheck bad"};
    options.ready = "^alert S7$";
    ASSERT_TRUE(Start(options));
    // The alert stays three seconds; then the client ends itself.
    EXPECT_EQ(world->WaitExit(10s), 0) << world->ClientOutput();
    EXPECT_EQ(world->CountLog("S 20 SMapCRCPacket 3"), 1u) << testing::PrintToString(world->Log());
}

TEST_F(WorldXvfb, MapChangeAndVideo) {
    ASSERT_TRUE(Start());
    // An exit answered at once.
    ASSERT_TRUE(world->Control("fieldmap 2 16 16"));
    ASSERT_TRUE(Do(world->WaitLog("C 63 CFieldMapPacket 2 16 16")));
    ASSERT_TRUE(Do(world->WaitTrace("^loading cleared$", 2)));
    // An exit behind the transition video, ended with Esc.
    ASSERT_TRUE(world->Control("fieldmap 10001 12 12 video 7"));
    ASSERT_TRUE(Do(world->WaitTrace("^video started 7$")));
    world->Display().Key("Escape");
    ASSERT_TRUE(Do(world->WaitTrace("^video finished$")));
    ASSERT_TRUE(Do(world->WaitTrace("^loading cleared$", 3)));
    // A second answer to an exit would have reached the server before the answer to this.
    ASSERT_TRUE(world->Ping());

    const std::vector<std::string> trace = world->Trace();
    EXPECT_TRUE(InOrder(trace, {"map 1 Market Town", "loading cleared", "map 2 Old Cave", "view 336 192",
                                "loading cleared", "video started 7", "video finished", "map 10001 Far Isle",
                                "loading cleared"}))
        << testing::PrintToString(trace);
    const std::vector<std::string> log = world->Log();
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
    const worldgen::WorldCharacter& guard = Character(town, worldgen::WorldRole::kGuard);
    const worldgen::WorldCharacter& shop = Character(town, worldgen::WorldRole::kShopkeeper);
    const worldgen::WorldCharacter& crier = Character(town, worldgen::WorldRole::kCrier);
    ASSERT_FALSE(town.monsters.empty() || town.items.empty());
    const worldgen::WorldMonster& wolf = town.monsters.front();
    const worldgen::WorldMonster& walker = town.monsters.back();
    const int gx = guard.tile.x, gy = guard.tile.y;
    WorldScreenOptions options;
    options.controls = {"pause"};
    ASSERT_TRUE(Start(options));
    ASSERT_TRUE(Do(world->WaitTrace("^" + At("added item", town.items.back().id, town.items.back().tile.x,
                                             town.items.back().tile.y) + "$")));
    // The reference picture holds the wolf's and the merchant's figures: their sprites may come
    // in a few frames after the town's ground.
    const auto figureAt = [](const worldgen::WorldTilePos& tile) {
        return [tile](const Dump& d) {
            const int cx = ScreenX(tile.x) + 23, cy = ScreenY(tile.y) + 15;
            int figure = 0;
            for (int y = std::max(0, cy - 48); y < std::min(cy + 8, d.height); y += 2)
                for (int x = std::max(0, cx - 16); x < std::min(cx + 17, d.width); x += 2)
                    figure += Distance(d, x, y, kGrass) > 24 && Distance(d, x, y, kPaving) > 24;
            return figure > 20;
        };
    };
    Dump before;
    EXPECT_TRUE(world->ShotUntil(
        "others", [&](const Dump& d) { return TownShown(d) && figureAt(wolf.tile)(d) && figureAt(shop.tile)(d); },
        &before));
    world->KeepShot("others", "world_others");

    // Two tiles east, then two south: the guard holds at the turn.
    ASSERT_TRUE(world->Control("walk " + Id(guard.id) + " 1:2 2:2"));
    ASSERT_TRUE(Do(world->WaitTrace("^" + At("tile", guard.id, gx + 2, gy) + "$")));
    // The crier walks three tiles west from now: by its third tile a guard that did not hold
    // would have stepped on from its turn.
    ASSERT_TRUE(world->Control("walk " + Id(crier.id) + " 3:3"));
    ASSERT_TRUE(Do(world->WaitTrace("^" + At("tile", crier.id, crier.tile.x - 3, crier.tile.y) + "$")));
    EXPECT_EQ(world->CountTrace("^" + At("tile", guard.id, gx + 2, gy + 1) + "$"), 0u) << "held";
    // Its turn is behind it now: the server confirms the tile after it.
    ASSERT_TRUE(world->Control("ack " + Id(guard.id) + " " + std::to_string(gx + 2) + " " + std::to_string(gy + 1)));
    ASSERT_TRUE(Do(world->WaitTrace("^" + At("tile", guard.id, gx + 2, gy + 2) + "$")));
    ASSERT_TRUE(world->Control("move " + Id(walker.id) + " 3"));
    ASSERT_TRUE(Do(world->WaitTrace("^" + At("tile", walker.id, walker.tile.x - 1, walker.tile.y) + "$")));
    ASSERT_TRUE(world->Control("say " + Id(crier.id) + " 0 Hear ye"));
    ASSERT_TRUE(Do(world->WaitTrace("^balloon " + Id(crier.id) + " 0 Hear ye$")));
    ASSERT_TRUE(world->Control("unknown"));
    ASSERT_TRUE(Do(world->WaitLog("C 12 CPutRequestPacket 9999")));
    // A monster and the merchant go: their figures leave the screen.
    ASSERT_TRUE(world->Control("remove " + Id(wolf.id)));
    ASSERT_TRUE(world->Control("remove " + Id(shop.id)));
    ASSERT_TRUE(Do(world->WaitTrace("^" + At("removed human", shop.id, shop.tile.x, shop.tile.y) + "$")));
    // Above each one's tile centre, its figure covered the ground that shows once it has gone.
    const auto goneFrom = [&](const worldgen::WorldTilePos& tile) {
        return [&before, tile](const Dump& after) {
            const int cx = ScreenX(tile.x) + 23, cy = ScreenY(tile.y) + 15;
            return Changed(before, after, cx - 16, cy - 48, cx + 17, cy + 8, 2) > 20;
        };
    };
    Dump gone;
    EXPECT_TRUE(world->ShotUntil("gone", [&](const Dump& d) { return goneFrom(wolf.tile)(d) && goneFrom(shop.tile)(d); },
                                 &gone))
        << "the wolf's and the merchant's figures gone";
    // The server's bad values, each followed by a good message: the client stays up.
    ASSERT_TRUE(world->Control("hostile"));
    ASSERT_TRUE(world->Ping());
    EXPECT_TRUE(world->Running()) << "up after the bad values";

    const std::vector<std::string> trace = world->Trace();
    std::vector<std::string> arrived{At("added human", shop.id, shop.tile.x, shop.tile.y),
                                     "balloon " + Id(shop.id) + " 3 " + platform::ToUtf8(shop.shopTitle),
                                     At("added human", guard.id, gx, gy),
                                     At("added human", crier.id, crier.tile.x, crier.tile.y)};
    for (const worldgen::WorldMonster& m : town.monsters) arrived.push_back(At("added monster", m.id, m.tile.x, m.tile.y));
    for (const worldgen::WorldItem& i : town.items) arrived.push_back(At("added item", i.id, i.tile.x, i.tile.y));
    for (const std::string& line : arrived)
        EXPECT_EQ(Count(trace, line), 1u) << line << " in " << testing::PrintToString(trace);
    EXPECT_TRUE(InOrder(trace, {"loading cleared", At("tile", guard.id, gx + 1, gy), At("tile", guard.id, gx + 2, gy),
                                At("tile", guard.id, gx + 2, gy + 1), At("tile", guard.id, gx + 2, gy + 2),
                                At("tile", walker.id, walker.tile.x - 1, walker.tile.y),
                                "balloon " + Id(crier.id) + " 0 Hear ye",
                                At("removed monster", wolf.id, wolf.tile.x, wolf.tile.y),
                                At("removed human", shop.id, shop.tile.x, shop.tile.y)}))
        << testing::PrintToString(trace);
    EXPECT_EQ(world->CountLog("C 12 CPutRequestPacket 9999"), 1u) << testing::PrintToString(world->Log());
}

// The fights of the town: the map's fountain plays from the start; a blow on a monster shows its
// number and its effect; a killing blow leaves the monster standing, dying, until about 2.5 s
// later (the death message a second after the blow changes nothing), when it goes and leaves a
// corpse that fades away.
TEST_F(WorldXvfb, Fights) {
    ASSERT_GE(town.monsters.size(), 2u);
    // The struck one stands clear of the screen's frame dialogs: the icon strip's turning
    // picture reaches into the wolf's surroundings.
    const auto toad = std::find_if(town.monsters.begin(), town.monsters.end(),
                                   [](const worldgen::WorldMonster& m) { return m.name == u"Marsh Toad"; });
    ASSERT_NE(toad, town.monsters.end());
    const worldgen::WorldMonster& struck = *toad;
    const worldgen::WorldMonster& killed = town.monsters.back();
    WorldScreenOptions options;
    options.controls = {"pause"};
    ASSERT_TRUE(Start(options));
    ASSERT_TRUE(Do(world->WaitTrace("^effect started 1$")));
    // A burst on the monster as its hit effect: around the struck monster the burst and the
    // number change the picture while it lasts (a second and a half).
    const int cx = ScreenX(struck.tile.x) + 23, cy = ScreenY(struck.tile.y) + 15;
    // The picture compared with is one the area around the monster keeps for two shots: a busy
    // machine may show the town before the monsters in it.
    Dump calm, last;
    EXPECT_TRUE(world->ShotUntil(
        "calm",
        [&](const Dump& d) {
            const bool still = last.width != 0 && Changed(last, d, cx - 48, cy - 80, cx + 49, cy + 24, 2) <= 20;
            last = d;
            return still && TownShown(d);
        },
        &calm));
    Dump strike;
    EXPECT_TRUE(world->ShotAround(
        "strike", [&](const Dump& d) { return Changed(calm, d, cx - 48, cy - 80, cx + 49, cy + 24, 2) > 20; },
        [&] {
            ASSERT_TRUE(world->Control("strike 0,0 " + Id(struck.id) + " 12 hiteffect 6"));
            ASSERT_TRUE(Do(world->WaitTrace("^damage 12$")));
        },
        &strike));
    world->KeepShot("strike", "world_fights");
    const auto blow = std::chrono::steady_clock::now();
    ASSERT_TRUE(world->Control("strike 0,0 " + Id(killed.id) + " 30 kill"));
    ASSERT_TRUE(Do(world->WaitTrace("^removed monster " + Id(killed.id) + " ")));
    const auto dyingMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - blow).count();
    ASSERT_TRUE(Do(world->WaitTrace("^corpse gone ")));
    EXPECT_TRUE(world->Running()) << "up after the fight";

    const std::vector<std::string> trace = world->Trace();
    EXPECT_TRUE(InOrder(trace, {"loading cleared", "damage 12", "damage 30"})) << testing::PrintToString(trace);
    EXPECT_EQ(Count(trace, "effect started 6"), 1u) << testing::PrintToString(trace);
    EXPECT_GE(dyingMs, 2000);
    EXPECT_LE(dyingMs, 5000);
    const auto made = std::find_if(trace.begin(), trace.end(), [](const std::string& l) { return l.rfind("corpse made ", 0) == 0; });
    const auto gone = std::find_if(trace.begin(), trace.end(), [](const std::string& l) { return l.rfind("corpse gone ", 0) == 0; });
    EXPECT_TRUE(made != trace.end() && gone != trace.end() && made < gone) << testing::PrintToString(trace);
}

// The player walks by clicking: a click five tiles east announces the path and sends five steps
// that bring the character there; a double click walks on past the tile clicked, eight tiles from
// where the character stood; a click on the gate at the map's edge leads to the next map. A
// second player on the map sees the walker: its character, its paths, each accepted step, and
// its leaving.
TEST_F(WorldXvfb, WalkByClicking) {
    ASSERT_EQ(town.spawn.x, 20);
    ASSERT_EQ(town.spawn.y, 16);
    WorldScreenOptions options;
    options.controls = {"pause"};
    options.secondPlayer = true;
    ASSERT_TRUE(Start(options));
    const std::string id = Id(world->PlayerId());
    world->Display().Click(TileY(0), TileX(5));
    ASSERT_TRUE(Do(world->WaitTrace("^tile " + id + " 25 16$")));
    ASSERT_TRUE(Do(world->WaitLog(" step 4 to 25 16$")));
    // Two presses in quick succession, three tiles east of the new place.
    world->Display().Click(TileY(0), TileX(3), 1, 2);
    ASSERT_TRUE(Do(world->WaitTrace("^tile " + id + " 33 16$")));
    // Eight tiles on from here would leave the map: the walk on finds no path there. A press
    // ends it and walks onto the gate at the map's east edge.
    ASSERT_TRUE(Do(world->WaitLog(" to 33 16$")));
    world->Display().Click(TileY(0), TileX(6));
    ASSERT_TRUE(Do(world->WaitTrace("^map 2 Old Cave$")));
    ASSERT_TRUE(Do(world->WaitTrace("^loading cleared$", 2)));
    const uint32_t walker = world->PlayerId();
    EXPECT_TRUE(world->Second().WaitHeard<SRemoveObjectsPacket>(
        [walker](const SRemoveObjectsPacket& gone) { return gone.objectId == walker; }))
        << "the second player sees the walker leave";
    world->Second().Stop();

    const std::vector<std::string> trace = world->Trace();
    const auto at = [&](int x, int y) { return At("tile", walker, x, y); };
    EXPECT_TRUE(InOrder(trace, {"loading cleared", at(21, 16), at(22, 16), at(23, 16), at(24, 16), at(25, 16),
                                at(28, 16), at(33, 16), "map 2 Old Cave", "loading cleared"}))
        << testing::PrintToString(trace);
    const std::vector<std::string> log = world->Log();
    // The first click's walk: one path and five steps, all before the double click's path (and
    // after the path end and facing that answered the character's arrival).
    const auto arrived = std::find_if(log.begin(), log.end(),
                                      [](const std::string& l) { return l.find("CChangeDirPacket") != std::string::npos; });
    std::vector<std::string> firstWalk;
    for (auto line = arrived == log.end() ? log.begin() : arrived + 1; line != log.end(); ++line) {
        if (line->find("CMovePathPacket") != std::string::npos && Count(firstWalk, "CMovePathPacket") == 1) break;
        firstWalk.push_back(*line);
    }
    EXPECT_EQ(Count(firstWalk, "CMovePathPacket"), 1u) << testing::PrintToString(log);
    EXPECT_EQ(Count(firstWalk, "CMovePacket"), 5u) << testing::PrintToString(log);
    // The double click's walk goes past its tile (28, 16), eight tiles on from where it began.
    EXPECT_TRUE(InOrderHolding(log, {"CMovePathPacket", "step 4 to 25 16", "to 33 16", "to 39 16", "SFieldMapPacket"}));

    // The second player's view of the walker.
    const testsupport::SecondPlayer& second = world->Second();
    const auto ofWalker = [walker](const auto& message) { return message.objectId == walker; };
    EXPECT_EQ(second.CountHeard<SPutHumanObjectPacket>(ofWalker), 1u);
    EXPECT_GE(second.CountHeard<SMovePathPacket>(ofWalker), 2u) << "the click's path and the walk on's";
    EXPECT_EQ(second.CountHeard<SMovePathPacket>([&](const SMovePathPacket& m) {
                  return ofWalker(m) && m.path.startX == 20 && m.path.startY == 16 && m.path.endX == 25 && m.path.endY == 16;
              }),
              1u)
        << "the click's path from the spawn to five tiles east";
    EXPECT_EQ(second.CountHeard<SMoveHumanAckPacket>(ofWalker), 19u) << "every step from the spawn to the gate";
    EXPECT_EQ(second.CountHeard<SRemoveObjectsPacket>(ofWalker), 1u) << "gone through the gate";
}

// Alt+F4 in the world quits the game for the menu; the player logs in and enters again; Alt+F4
// at the menu ends the client (TearDown checks its status 0).
TEST_F(WorldXvfb, EnterAndLeave) {
    ASSERT_TRUE(Start());
    world->Display().Key("alt+F4");
    ASSERT_TRUE(Do(world->WaitTrace("^game left$")));
    ASSERT_TRUE(Do(world->WaitTrace("^build 0$")));
    ASSERT_TRUE(world->LogInFromMenu(u"tester", u"hunter2", 2));
    ASSERT_TRUE(Do(world->WaitLog("C 53 CMapCRCPacket 1 ", 2)));
    ASSERT_TRUE(Do(world->WaitTrace("^loading cleared$", 2)));
    world->Display().Key("alt+F4");
    ASSERT_TRUE(Do(world->WaitTrace("^game left$", 2)));
    // The client says its quit before it leaves; the server reads it a moment later.
    ASSERT_TRUE(Do(world->WaitLog("C 11 CQuitPacket", 2)));

    const std::vector<std::string> trace = world->Trace();
    EXPECT_TRUE(InOrder(trace, {"enter-game", "loading cleared", "build 0", "main menu shown", "game left",
                                "enter-game", "loading cleared", "main menu shown", "game left"}))
        << testing::PrintToString(trace);
    const std::vector<std::string> log = world->Log();
    EXPECT_TRUE(InOrderHolding(log, {"C 53 CMapCRCPacket 1 ", "C 11 CQuitPacket", "leaves the world", "C 3 CLoginPacket",
                                     "C 53 CMapCRCPacket 1 ", "C 11 CQuitPacket"}));
    // The connection stays: both logins came on it.
    const std::vector<std::string> logins = Connections(log, "C 3 CLoginPacket");
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(logins[0], logins[1]);
}

// The server hands the player over to itself: the new connection's first message is the ticket
// alone, and the world entry runs again there.
TEST_F(WorldXvfb, Transfer) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(world->Control("transfer"));
    ASSERT_TRUE(Do(world->WaitLog("session continued")));
    ASSERT_TRUE(Do(world->WaitLog("C 53 CMapCRCPacket 1 ", 2)));
    ASSERT_TRUE(Do(world->WaitTrace("^loading cleared$", 2)));
    // An alert of the hand-over would have come before the answer to this.
    ASSERT_TRUE(world->Ping());
    const std::vector<std::string> log = world->Log();
    const std::vector<std::string> handedOver = Connections(log, "C 16 CTransferServerPacket");
    ASSERT_EQ(handedOver.size(), 1u) << testing::PrintToString(log);
    const std::string& id = handedOver[0];
    // Everything the new connection sent: the ticket first, no version, then the map check.
    std::vector<std::string> sent;
    for (const std::string& line : log)
        if (line.rfind(id + " C ", 0) == 0) sent.push_back(line.substr(id.size() + 1));
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].rfind("C 16 CTransferServerPacket", 0), 0u) << testing::PrintToString(sent);
    EXPECT_EQ(Count(sent, "C 0 "), 0u);
    EXPECT_EQ(Count(sent, "C 53 CMapCRCPacket 1 "), 1u);
    EXPECT_TRUE(InOrderHolding(log, {id + " session continued", id + " enters the world", id + " S 20 SMapCRCPacket 2"}));
    const std::vector<std::string> trace = world->Trace();
    EXPECT_EQ(Count(trace, "loading shown"), 2u) << testing::PrintToString(trace);
    EXPECT_EQ(Count(trace, "alert S"), 0u) << testing::PrintToString(trace);
}

// The server closes the connection: the question, Enter, a new connection greeted under the
// default key with the version, and the main menu.
TEST_F(WorldXvfb, LostConnection) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(world->Control("close"));
    ASSERT_TRUE(Do(world->WaitTrace("^alert S16$")));
    world->Display().Key("Return");
    ASSERT_TRUE(Do(world->WaitTrace("^game left$")));
    // The greeting of the new connection is answered before the client leaves the world.
    ASSERT_TRUE(Do(world->WaitLog("C 0 CVersionPacket", 2)));
    EXPECT_TRUE(InOrder(world->Trace(), {"loading cleared", "alert S16", "main menu shown", "game left"}))
        << testing::PrintToString(world->Trace());
    const std::vector<std::string> log = world->Log();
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
    ASSERT_GE(town.items.size(), 3u);
    ASSERT_NE(Fighter(town), nullptr);
    const std::string w = Id(Fighter(town)->id);
    WorldScreenOptions options;
    options.controls = {"pause"};
    ASSERT_TRUE(Start(options));
    ASSERT_TRUE(Do(world->WaitTrace("^slot action 41 ")));
    // The player stands on the spawn (20, 16), drawn at the screen's centre: the monster east of
    // it, the items west.
    ASSERT_TRUE(world->Control("place " + w + " 21 16 3"));
    for (size_t i = 0; i < 3; ++i) ASSERT_TRUE(world->Control("place " + Id(town.items[i].id) + " 19 16"));
    ASSERT_TRUE(Do(world->WaitTrace("^added item " + Id(town.items[2].id) + " 19 16$")));
    ASSERT_TRUE(Do(world->WaitTrace("^added monster " + w + " 21 16$")));
    // The item cycle: each right click shows the next item of the tile.
    for (size_t n = 1; n <= 3; ++n) {
        world->Display().Click(TileY(0), TileX(-1), 3);
        ASSERT_TRUE(Do(world->WaitTrace("^item shown ", n)));
    }
    world->Display().Click(TileY(0), TileX(-1));
    ASSERT_TRUE(Do(world->WaitLog(" takes item ")));
    // Slots 1 to 8 hold the starting items: the taken one goes into 9.
    ASSERT_TRUE(Do(world->WaitTrace("^slot inventory 9 ")));
    // The button held on the monster: the chase attacks it, once a second.
    world->Display().MoveTo(292, 448);
    world->Display().Press(1);
    ASSERT_TRUE(Do(world->WaitLog("C 19 CAttackPacket " + w, 3)));
    ASSERT_TRUE(Do(world->WaitTrace("^corpse made ")));
    world->Display().Release(1);
    ASSERT_TRUE(Do(world->WaitTrace("^added monster " + w + " ", 3)));
    EXPECT_TRUE(world->Running()) << "up after the fight";

    const std::vector<std::string> trace = world->Trace();
    const std::vector<std::string> log = world->Log();
    // Item icons are 0x8000 + the picture (32768 a sword, 32769 a potion, 32770 a shield, 32771 a
    // gem, 32772 a ring); actions show their own frames.
    for (const char* line : {"slot inventory 1 32769", "slot inventory 2 32772", "slot inventory 3 32770",
                             "slot inventory 4 32769", "slot inventory 5 32770", "slot inventory 6 32771",
                             "slot inventory 7 32772", "slot inventory 8 32771", "slot equipment 1 32768",
                             "slot equipment 0 32770", "slot action 1 1", "slot action 2 3", "slot action 41 4"})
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
    EXPECT_TRUE(InOrder(trace, {"item shown " + shown[2], "removed item " + shown[2] + " 19 16"}))
        << testing::PrintToString(trace);

    // Three attacks, as the server took them: none in the half second after the first (a limiter
    // letting attacks through twice a second would give one), the three over more than one and
    // a half seconds (two gaps of a second).
    const std::vector<int64_t> attacks = world->LogTimes("C 19 CAttackPacket " + w);
    ASSERT_EQ(attacks.size(), 3u) << testing::PrintToString(log);
    EXPECT_GE(attacks[1] - attacks[0], 500);
    EXPECT_GE(attacks[2] - attacks[0], 1500);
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
}

// Bound keys and the server's messages in the world, everyone else still: F5 asks for the
// surroundings again; Tab shows the mini-map at the map's top left; an emoticon key does nothing
// below the emoticon's level and sends it at that level; a one-second message shows its alert,
// which goes by itself; a hold keeps the character from walking until it is lifted; Space
// attacks the monster in front; Esc with no side dialog shown asks whether to leave, and Enter
// on that question leaves with the quit message to the main menu.
TEST_F(WorldXvfb, KeysAndMessages) {
    ASSERT_NE(Fighter(town), nullptr);
    const std::string w = Id(Fighter(town)->id);
    WorldScreenOptions options;
    options.controls = {"pause"};
    ASSERT_TRUE(Start(options));
    testsupport::VirtualDisplay& screen = world->Display();
    const std::string id = Id(world->PlayerId());
    screen.Key("F5");
    ASSERT_TRUE(Do(world->WaitLog("C 56 CRefreshPacket")));
    // The surroundings sent again have been shown.
    ASSERT_TRUE(world->Ping());
    Dump plain;
    EXPECT_TRUE(world->ShotUntil("plain", TownShown, &plain));
    // Tab; the picture taken once it shows the player's mark, red over the grass.
    screen.Key("Tab");
    Dump miniMap;
    EXPECT_TRUE(world->ShotUntil("minimap", [](const Dump& d) {
        const Rgb mark = ColourAt(d, 23, 176);
        return mark.r > mark.g;
    }, &miniMap, 3s));
    // Emoticon 3 wants level 11: refused at 1 (an emoticon would have reached the server before
    // the refresh asked for after it), sent at 11.
    screen.Key("alt+3");
    screen.Key("F5");
    ASSERT_TRUE(Do(world->WaitLog("C 56 CRefreshPacket", 2)));
    EXPECT_EQ(world->CountLog(" emoticon "), 0u) << "emoticons at level 1";
    ASSERT_TRUE(world->Control("level 11"));
    ASSERT_TRUE(Do(world->WaitLog("S 8 SStatusPacket [0-9]* 11 ")));
    ASSERT_TRUE(world->Ping());
    screen.Key("alt+3");
    ASSERT_TRUE(Do(world->WaitLog(" emoticon ")));
    // The one-second message: its frame beside the character, gone by itself.
    ASSERT_TRUE(world->Control("message 17 Hold still"));
    ASSERT_TRUE(Do(world->WaitTrace("^alert THold still$")));
    Dump message, after;
    EXPECT_TRUE(world->ShotUntil("message", [&](const Dump& d) { return Changed(plain, d, 310, 256, 380, 270) > 500; },
                                 &message, 3s));
    EXPECT_TRUE(world->ShotUntil("after", [&](const Dump& d) { return Changed(plain, d, 310, 256, 380, 270) < 20; },
                                 &after, 4s));
    // Held, a click walks nowhere (a walk would have been announced before the refresh asked
    // for after the click); released, it walks. The two clicks lie two tiles apart, too far
    // for a double click, which would walk on.
    ASSERT_TRUE(world->Control("block 0 5"));
    ASSERT_TRUE(Do(world->WaitLog("SBlockClientPacket")));
    ASSERT_TRUE(world->Ping());
    const size_t moved = world->CountLog("CMovePathPacket|CMovePacket");
    screen.Click(TileY(0), TileX(-1));
    screen.Key("F5");
    ASSERT_TRUE(Do(world->WaitLog("C 56 CRefreshPacket", 3)));
    EXPECT_EQ(world->CountLog("CMovePathPacket|CMovePacket"), moved) << "moves while held";
    ASSERT_TRUE(world->Control("block 1 5"));
    ASSERT_TRUE(Do(world->WaitLog("SBlockClientPacket", 2)));
    ASSERT_TRUE(world->Ping());
    screen.Click(TileY(0), TileX(1));
    ASSERT_TRUE(Do(world->WaitTrace("^tile " + id + " 21 16$")));
    // Facing east now: the monster in front takes the attack.
    ASSERT_TRUE(world->Control("place " + w + " 22 16 3"));
    ASSERT_TRUE(Do(world->WaitTrace("^added monster " + w + " 22 16$")));
    // The pointer over the monster: its name shows in white above it.
    const auto named = [](const Dump& d) {
        int white = 0;
        for (int y = 216; y < 238; ++y)
            for (int x = 400; x < 496; ++x) white += Distance(d, x, y, Rgb{255, 255, 255}) <= 24;
        return white > 20;
    };
    screen.MoveTo(290, 448);
    Dump hover;
    EXPECT_TRUE(world->ShotUntil("hover", named, &hover)) << "the monster's name over it";
    screen.Key("space");
    ASSERT_TRUE(Do(world->WaitLog("C 19 CAttackPacket " + w)));
    screen.Key("Escape");
    ASSERT_TRUE(Do(world->WaitTrace("^alert S81$")));
    screen.Key("Return");
    ASSERT_TRUE(Do(world->WaitTrace("^game left$")));
    ASSERT_TRUE(Do(world->WaitLog("leaves the world")));

    for (const char* shot : {"minimap", "message", "hover"}) world->KeepShot(shot, std::string("keys_") + shot);
    EXPECT_TRUE(InOrder(world->Trace(), {"loading cleared", "alert THold still", "alert S81", "main menu shown", "game left"}))
        << testing::PrintToString(world->Trace());
    EXPECT_TRUE(InOrderHolding(world->Log(), {"C 56 CRefreshPacket", "the status level is 11", "C 29 CEmotionPacket 1 1 ",
                                              "emoticon 1", "SMessagePacket 17", "SBlockClientPacket 0 5",
                                              "SBlockClientPacket 1 5", "CMovePathPacket", "C 19 CAttackPacket " + w,
                                              "C 11 CQuitPacket", "leaves the world"}));

    // The mini-map over the map's top left: the few blocked tiles and the marks of the town, and
    // the player's tile marked half red over the grass; the ground elsewhere stays (but for a
    // few pixels of an animation's step between the two pictures).
    EXPECT_GT(Changed(plain, miniMap, 3, 160, 44, 193), 40);
    EXPECT_LE(Distance(miniMap, 3 + 20, 160 + 16, Rgb{162, 75, 30}), 12);
    EXPECT_LT(Changed(plain, miniMap, 600, 400, 800, 600), 100);
}

// The whole road in the world as a player takes it, on a larger screen: the town's others moving
// and the crier calling; a second player beside the character says "hello", which the server
// passes to this client, and the client shows over the speaker; a click walks, a click takes an
// item, two more reach the gate and the next map; Esc and Enter on the quit question leave for
// the main menu; in again; the server closes the connection, and Enter on that alert connects
// anew. Alt+F4 at the menu then ends the client (TearDown checks its status 0).
TEST_F(WorldXvfb, FullRoad) {
    ASSERT_EQ(town.spawn.x, 20);
    ASSERT_EQ(town.spawn.y, 16);
    const std::string guard = Id(Character(town, worldgen::WorldRole::kGuard).id);
    const std::string crier = Id(Character(town, worldgen::WorldRole::kCrier).id);
    std::string monsters;
    for (const worldgen::WorldMonster& m : town.monsters) monsters += (monsters.empty() ? "" : "|") + Id(m.id);
    ASSERT_FALSE(town.items.empty());
    const std::string item = Id(town.items.front().id);
    WorldScreenOptions options;
    options.secondPlayer = true;
    options.size = "1024x768";
    ASSERT_TRUE(Start(options));
    const std::string id = Id(world->PlayerId());
    testsupport::VirtualDisplay& screen = world->Display();
    // The others go about their business.
    ASSERT_TRUE(Do(world->WaitTrace("^tile " + guard + " ", 2)));
    ASSERT_TRUE(Do(world->WaitTrace("^tile (" + monsters + ") ")));
    ASSERT_TRUE(Do(world->WaitTrace("^balloon " + crier + " ")));
    world->Second().Say(u"hello");
    ASSERT_TRUE(Do(world->WaitTrace("^balloon [0-9]* 0 hello$")));
    // Still from here on, so that nobody stands in the way; the line has been drawn by the
    // time the client answers the ping.
    ASSERT_TRUE(world->Control("pause"));
    ASSERT_TRUE(world->Ping());
    Dump hello;
    world->Shot("hello", &hello);
    // A line typed into the chat: said, over the player's own head and in the history.
    screen.Key("Return");
    ASSERT_TRUE(Do(world->WaitTrace("^chat open$")));
    screen.Type("good day");
    screen.Key("Return");
    ASSERT_TRUE(Do(world->WaitLog("C 14 CSayPacket 0 \"good day\"")));
    ASSERT_TRUE(Do(world->WaitTrace("^balloon " + id + " 0 good day$")));
    ASSERT_TRUE(Do(world->WaitTrace("^log history good day$")));
    ASSERT_TRUE(world->Ping());
    Dump chat;
    world->Shot("chat", &chat);
    screen.Click(TileY(0), TileX(5));
    ASSERT_TRUE(Do(world->WaitTrace("^tile " + id + " 25 16$")));
    ASSERT_TRUE(world->Control("place " + item + " 26 16"));
    ASSERT_TRUE(Do(world->WaitTrace("^added item " + item + " 26 16$")));
    screen.Click(TileY(0), TileX(1));
    ASSERT_TRUE(Do(world->WaitLog(" takes item " + item)));
    ASSERT_TRUE(Do(world->WaitTrace("^removed item " + item + " ")));
    screen.Click(TileY(0), TileX(8));
    ASSERT_TRUE(Do(world->WaitTrace("^tile " + id + " 33 16$")));
    screen.Click(TileY(0), TileX(6));
    ASSERT_TRUE(Do(world->WaitTrace("^map 2 Old Cave$")));
    ASSERT_TRUE(Do(world->WaitTrace("^loading cleared$", 2)));
    // The quit question over the cave: the picture taken once the question has changed the
    // screen's middle.
    Dump cave, quit;
    world->Shot("cave", &cave);
    screen.Key("Escape");
    ASSERT_TRUE(Do(world->WaitTrace("^alert S81$")));
    EXPECT_TRUE(world->ShotUntil("quit", [&](const Dump& d) { return Changed(cave, d, 412, 284, 612, 484, 4) > 300; }, &quit));
    screen.Key("Return");
    ASSERT_TRUE(Do(world->WaitTrace("^game left$")));
    ASSERT_TRUE(Do(world->WaitTrace("^build 0$")));
    ASSERT_TRUE(world->LogInFromMenu(u"tester", u"hunter2", 2));
    ASSERT_TRUE(Do(world->WaitTrace("^loading cleared$", 3)));
    Dump town2, lost;
    world->Shot("town", &town2);
    ASSERT_TRUE(world->Control("close"));
    ASSERT_TRUE(Do(world->WaitTrace("^alert S16$")));
    EXPECT_TRUE(world->ShotUntil("lost", [&](const Dump& d) { return Changed(town2, d, 412, 284, 612, 484, 4) > 300; }, &lost));
    screen.Key("Return");
    ASSERT_TRUE(Do(world->WaitTrace("^game left$", 2)));
    // The second player's greeting, the client's first, and the one of its new connection.
    ASSERT_TRUE(Do(world->WaitLog("C 0 CVersionPacket", 3)));
    world->Second().Stop();
    for (const char* shot : {"hello", "chat", "quit", "lost"}) world->KeepShot(shot, std::string("road_") + shot);

    const std::vector<std::string> trace = world->Trace();
    const auto at = [&](int x, int y) { return "tile " + id + " " + std::to_string(x) + " " + std::to_string(y); };
    EXPECT_TRUE(InOrderHolding(trace, {"enter-game", "loading shown", "map 1 Market Town", "loading cleared",
                                       "balloon " + crier + " ", at(25, 16), "removed item " + item, at(33, 16),
                                       "map 2 Old Cave", "loading cleared", "alert S81", "main menu shown", "game left",
                                       "enter-game", "loading cleared", "alert S16", "main menu shown", "game left"}));

    const std::vector<std::string> log = world->Log();
    // The client's connection is the one that quit; the second player's said the line.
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
    const std::string speaker = Id(world->Second().Id());
    EXPECT_NE(speaker, id);
    EXPECT_EQ(Count(trace, "balloon " + speaker + " 0 hello"), 1u) << testing::PrintToString(trace);
    EXPECT_NE(heard.find(" " + speaker + " "), std::string::npos) << heard;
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
    ASSERT_TRUE(Start());
    testsupport::VirtualDisplay& screen = world->Display();
    const char* channels[] = {"2", "1", "3", "2"};
    for (size_t i = 0; i < 4; ++i) {
        const std::string text = "line" + std::to_string(i + 1);
        ASSERT_TRUE(world->ClickControl(8, 4));
        ASSERT_TRUE(Do(world->WaitTrace("^chat open$", i + 1)));
        screen.Type(text);
        screen.Key("Return");
        ASSERT_TRUE(Do(world->WaitLog("C 25 CWhisperPacket 0 \"!" + std::string(channels[i]) + "\" \"" + text + "\"")));
        ASSERT_TRUE(Do(world->WaitTrace("^log history tester\"" + text + "$")));
    }
    ASSERT_TRUE(world->Ping());
    Dump shown;
    world->Shot("channels", &shown);
    world->KeepShot("channels", "chat_channels");
    const std::vector<std::string> log = world->Log();
    std::vector<std::string> chat;
    for (const std::string& line : world->Trace())
        if (line.rfind("chat ", 0) == 0 || line.rfind("log ", 0) == 0 || line.rfind("focus", 0) == 0) chat.push_back(line);
    for (const std::string& line : log)
        if (line.find("CWhisperPacket") != std::string::npos) chat.push_back(line);
    EXPECT_TRUE(InOrderHolding(log, {"\"!2\" \"line1\"", "\"!1\" \"line2\"", "\"!3\" \"line3\"", "\"!2\" \"line4\""}))
        << testing::PrintToString(chat);
}

// The chat as a player uses it: a said line leaves and comes back into the history; Alt+W opens
// the whisper picker, the second player gets the whisper to the name typed there, and its answer
// shows in the history; a name the character's profile blocks (written before the start, in
// another letter case) has its whisper answered with the blocked notice and never shown.
TEST_F(ChatXvfb, SayWhisperAndBlock) {
    WorldScreenOptions options;
    options.secondPlayer = true;
    options.controls = {"pause"};
    options.prepare = [](const std::string& folder) {
        const std::filesystem::path was = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        {
            UserProfile profile(u"tester");
            std::u16string(u"Mallory").copy(profile.blockWhisper[2], 255);
        }
        std::filesystem::current_path(was);
    };
    ASSERT_TRUE(Start(options));
    testsupport::VirtualDisplay& screen = world->Display();
    screen.Key("Return");
    ASSERT_TRUE(Do(world->WaitTrace("^chat open$")));
    screen.Type("fair winds");
    screen.Key("Return");
    ASSERT_TRUE(Do(world->WaitLog("C 14 CSayPacket 0 \"fair winds\"")));
    ASSERT_TRUE(Do(world->WaitTrace("^log history fair winds$")));

    screen.Key("alt+w");
    ASSERT_TRUE(Do(world->WaitTrace("^whisper picker open$")));
    screen.Type("watcher");
    ASSERT_TRUE(world->Ping());
    Dump picker;
    world->Shot("picker", &picker);
    world->KeepShot("picker", "chat_picker");
    screen.Key("Return");
    ASSERT_TRUE(Do(world->WaitTrace("^whisper picker closed$")));
    screen.Key("Return");
    ASSERT_TRUE(Do(world->WaitTrace("^chat open$", 2)));
    screen.Type("psst");
    screen.Key("Return");
    ASSERT_TRUE(Do(world->WaitLog("C 25 CWhisperPacket 0 \"watcher\" \"psst\"")));
    EXPECT_TRUE(world->Second().WaitHeard<SMessagePacket>(
        [](const SMessagePacket& m) { return m.kind == 0 && m.text == u"tester\"psst"; }))
        << "the second player gets the whisper";
    world->Second().Whisper(u"TESTER", u"heard you");
    ASSERT_TRUE(Do(world->WaitTrace("^log history watcher\"heard you$")));

    ASSERT_TRUE(world->Control("message 0 mallory\"buy gold"));
    ASSERT_TRUE(Do(world->WaitLog("blocks the whisper of mallory$")));
    ASSERT_TRUE(world->Ping());
    Dump shown;
    world->Shot("whispers", &shown);
    world->KeepShot("whispers", "chat_whispers");
    world->Second().Stop();

    EXPECT_EQ(world->CountTrace("buy gold"), 0u) << testing::PrintToString(world->Trace());
    const std::vector<std::string> trace = world->Trace();
    EXPECT_TRUE(InOrderHolding(trace, {"chat open", "chat closed", "log history fair winds", "whisper picker open",
                                       "whisper picker closed", "chat open", "chat closed",
                                       "log history watcher\"heard you"}));
    EXPECT_TRUE(InOrderHolding(world->Log(), {"C 14 CSayPacket 0 \"fair winds\"", "CWhisperPacket 0 \"watcher\" \"psst\"",
                                              "CWhisperPacket 0 \"TESTER\" \"heard you\"", "SMessagePacket 0",
                                              "CWhisperPacket 1 \"mallory\" \"\"", "blocks the whisper of mallory"}));
}

}  // namespace

}  // namespace worldxvfbtest
