// The inventory on a virtual display, in the world: a stack merged with a count, an item moved
// and one used from the grid; money dragged onto another player's
// character and onto the ground with an amount typed into the money input; an item given to that
// player; the whetstone aimed at a worn sword; a shield worn by dropping it on a slot and taken
// off again by dragging it onto the map, and the sword likewise; a back pack opened by a double-click on its cell, an item packed, a
// stack taken out with a count, and Esc hiding the pack's window. Each step is judged by the
// server's log of what it did and by the client's trace of the answer.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "net/packets/SAddInventoryPacket.h"
#include "tests/support/WorldScreenRig.h"
#include "tests/support/WorldScreenTest.h"
#include "tests/support/Xvfb.h"
#include "tools/worldgen/lib/TestWorld.h"

namespace itemsxvfbtest {

namespace {

using testsupport::WorldScreenOptions;
using testsupport::GridCell;
using testsupport::TileX;
using testsupport::TileY;
using testsupport::WorldScreenRig;

constexpr int kInventoryKind = 4;
constexpr size_t kGrid = 1, kFirstEquip = 2, kMoney = 32;
// The grid's record: its size in the default skin, and its cells.
constexpr int kGridHeight = 102, kGridWidth = 8 * 33 + 16, kCellWidth = 33, kCellHeight = 34;
// A back pack's window opens at (400, 300); its cells start 25 px in and 44 px down.
constexpr int kPackLeft = 400 + 25, kPackTop = 300 + 44;

// The centre of the tile (dx, dy) from the player at the screen's centre, as y and x.
// A back pack cell's centre (1-based, two rows filled column by column).
std::pair<int, int> PackCell(int cell) {
    return {kPackTop + ((cell - 1) % 2) * 33 + 16, kPackLeft + ((cell - 1) / 2) * 33 + 16};
}

class ItemsXvfb : public testsupport::WorldScreenTest {
protected:
    // Ctrl+S shows the inventory.
    bool OpenInventory() {
        world->Display().Key("ctrl+s");
        return world->WaitDialog(kInventoryKind);
    }
};

// A stack onto the like stack asks how many and the merge is the server's; a single item moves to
// an empty cell; a double-click uses a potion. The grid shows each answer.
TEST_F(ItemsXvfb, MoveMergeUse) {
    WorldScreenOptions options;
    options.controls = {"pause"};
    ASSERT_TRUE(Start(options));
    ASSERT_TRUE(Do(OpenInventory()));
    // The entry filled slot 1 (five potions) and slot 4 (three more).
    const std::string potions = "^slot inventory 1 32769$";
    ASSERT_TRUE(Do(world->WaitTrace(potions)));

    // Two of slot 4's potions onto slot 1.
    Drag(GridCell(3), GridCell(0));
    ASSERT_TRUE(Do(world->WaitDialog(22)));
    world->Display().Type("2");
    world->Display().Key("Return");
    ASSERT_TRUE(Do(world->WaitLog("C 48 CChangeSlotPacket 8 4 1 2$")));
    ASSERT_TRUE(Do(world->WaitLog(" merges 2 from slot 4 into slot 1$")));
    ASSERT_TRUE(Do(world->WaitTrace(potions, 2)));

    // The ring of slot 2 into the empty slot 9 (the second row's first cell).
    Drag(GridCell(1), GridCell(8));
    ASSERT_TRUE(Do(world->WaitLog("C 48 CChangeSlotPacket 0 2 9$")));
    ASSERT_TRUE(Do(world->WaitLog(" moves slot 2 to 9$")));
    ASSERT_TRUE(Do(world->WaitTrace("^slot inventory 2 empty$")));
    ASSERT_TRUE(Do(world->WaitTrace("^slot inventory 9 32772$")));

    // A double-click drinks a potion of slot 1: one fewer comes back.
    const auto first = GridCell(0);
    world->Display().Click(first.first, first.second, 1, 2);
    ASSERT_TRUE(Do(world->WaitLog("C 28 CUsePacket 1 5$")));
    ASSERT_TRUE(Do(world->WaitLog(" uses item Red Potion$")));
    ASSERT_TRUE(Do(world->WaitTrace(potions, 3)));
    EXPECT_TRUE(world->Running());
}

TEST_F(ItemsXvfb, MoneyAndEquipment) {
    WorldScreenOptions options;
    options.controls = {"pause"};
    options.secondPlayer = true;
    ASSERT_TRUE(Start(options));
    // Three tiles east of the spawn, where the second player stands: it is then west of the
    // screen's centre, clear of the inventory on the right.
    const std::string id = std::to_string(world->PlayerId());
    world->Display().Click(TileY(0), TileX(3));
    ASSERT_TRUE(Do(world->WaitTrace("^tile " + id + " 23 16$")));
    ASSERT_TRUE(Do(OpenInventory()));

    // Money onto the other player: the input asks for the amount given.
    Drag(testsupport::SkinControlCentre(kInventoryKind, kMoney), {TileY(0) - 12, TileX(-3)});
    ASSERT_TRUE(Do(world->WaitTrace("^money input give$")));
    world->Display().Type("30");
    world->Display().Key("Return");
    ASSERT_TRUE(Do(world->WaitLog(" gives 30 money to watcher$")));
    ASSERT_TRUE(Do(world->WaitLog("S 8 SStatusPacket", 2)));

    // Money onto the ground.
    Drag(testsupport::SkinControlCentre(kInventoryKind, kMoney), {TileY(3), TileX(-4)});
    ASSERT_TRUE(Do(world->WaitTrace("^money input drop$")));
    world->Display().Type("120");
    world->Display().Key("Return");
    ASSERT_TRUE(Do(world->WaitLog(" drops 120 money$")));

    // The ring of slot 2 onto the other player, who receives it.
    Drag(GridCell(1), {TileY(0) - 12, TileX(-3)});
    ASSERT_TRUE(Do(world->WaitLog("C 41 CGivePacket 2 " + std::to_string(world->Second().Id()))));
    ASSERT_TRUE(Do(world->WaitTrace("^slot inventory 2 empty$")));
    EXPECT_TRUE(world->Second().WaitHeard<SAddInventoryPacket>(
        [](const SAddInventoryPacket& got) { return got.name == u"Silver Ring"; }));

    // The whetstone of slot 8 aimed at the worn sword: a double-click starts the aim, the slot
    // names the target (equipment 3, slot 1).
    const auto whetstone = GridCell(7);
    world->Display().Click(whetstone.first, whetstone.second, 1, 2);
    const auto sword = testsupport::SkinControlCentre(kInventoryKind, kFirstEquip);
    world->Display().Click(sword.first, sword.second);
    ASSERT_TRUE(Do(world->WaitLog("C 28 CUsePacket 8 8 3 1$")));

    // The shield of slot 5 dropped on an equipment slot is worn (in its own slot, 2); dragged
    // off onto the map it is taken off again.
    Drag(GridCell(4), testsupport::SkinControlCentre(kInventoryKind, kFirstEquip + 5));
    ASSERT_TRUE(Do(world->WaitLog("C 28 CUsePacket 5 5$")));
    ASSERT_TRUE(Do(world->WaitTrace("^slot equipment 2 [0-9]+$")));
    Drag(testsupport::SkinControlCentre(kInventoryKind, kFirstEquip + 1), {TileY(2), TileX(-3)});
    ASSERT_TRUE(Do(world->WaitLog(" takes off Round Shield into slot [0-9]+$")));
    ASSERT_TRUE(Do(world->WaitTrace("^slot equipment 2 empty$")));

    // The sword of slot 1 likewise.
    Drag(sword, {TileY(2), TileX(-3)});
    ASSERT_TRUE(Do(world->WaitLog(" takes off Short Sword into slot [0-9]+$")));
    ASSERT_TRUE(Do(world->WaitTrace("^slot equipment 1 empty$")));
    EXPECT_TRUE(world->Running());
}

TEST_F(ItemsXvfb, BackPack) {
    WorldScreenOptions options;
    options.controls = {"pause"};
    ASSERT_TRUE(Start(options));
    ASSERT_TRUE(Do(OpenInventory()));
    // The back pack lies in slot 3: a double-click uses it, and the server opens its window.
    const auto pack = GridCell(2);
    world->Display().Click(pack.first, pack.second, 1, 2);
    ASSERT_TRUE(Do(world->WaitLog("C 28 CUsePacket 3 5")));
    ASSERT_TRUE(Do(world->WaitTrace("^backpack 3 shown$")));

    // The ring of slot 2 into the pack's free cell 2, at once.
    Drag(GridCell(1), PackCell(2));
    ASSERT_TRUE(Do(world->WaitLog("C 5 CBackPackPacket 5 2 3 2 1")));
    ASSERT_TRUE(Do(world->WaitLog(" puts 1 Silver Ring into back pack 3 cell 2$")));
    ASSERT_TRUE(Do(world->WaitTrace("^slot inventory 2 empty$")));

    // Two of the three apples of cell 1 out into an empty cell of the grid (which scrolls as the
    // apples pass its lower rows): the count is asked first.
    Drag(PackCell(1), GridCell(9));
    ASSERT_TRUE(Do(world->WaitDialog(22)));
    world->Display().Type("2");
    world->Display().Key("Return");
    ASSERT_TRUE(Do(world->WaitLog("C 5 CBackPackPacket 2 3 1 [0-9]+ 2$")));
    ASSERT_TRUE(Do(world->WaitLog(" takes 2 Apple out of back pack 3 into slot [0-9]+$")));
    const std::vector<std::string> log = world->Log();
    std::smatch taken;
    for (const std::string& line : log)
        if (std::regex_search(line, taken, std::regex("into slot ([0-9]+)$"))) break;
    ASSERT_TRUE(Do(world->WaitTrace("^slot inventory " + taken[1].str() + " ")));

    // Esc hides the current pack's window.
    world->Display().MoveTo(PackCell(3).first, PackCell(3).second);
    world->Display().Click(PackCell(3).first, PackCell(3).second);
    world->Display().Key("Escape");
    ASSERT_TRUE(Do(world->WaitTrace("^backpack 3 hidden$")));
    EXPECT_TRUE(world->Running());
}

}  // namespace

}  // namespace itemsxvfbtest
