// The fixture of the screen tests that play in the world: the client on a virtual display against
// the test server, ended at the close of each test with its status checked, and a failed step
// reported with the last lines of the trace and of the server's log.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "tests/support/WorldScreenRig.h"
#include "tests/support/Xvfb.h"

namespace testsupport {

// The screen's row and column of the tile dy below and dx right of the player's (who stands at
// the centre of the 800 x 600 screen), in the middle of the tile.
inline int TileY(int dy) { return 300 + 32 * dy; }
inline int TileX(int dx) { return 400 + 48 * dx; }

// The centre (y, x) of the inventory grid's cell (0-based: slot - 1) on the screen.
inline std::pair<int, int> GridCell(int index) {
    constexpr int kInventoryKind = 4, kGrid = 1;
    constexpr int kGridHeight = 102, kGridWidth = 8 * 33 + 16, kCellWidth = 33, kCellHeight = 34;
    const auto [y, x] = SkinControlCentre(kInventoryKind, kGrid);
    const int top = y - kGridHeight / 2, left = x - kGridWidth / 2;
    return {top + (index / 8) * kCellHeight + kCellHeight / 2, left + (index % 8) * kCellWidth + kCellWidth / 2};
}

class WorldScreenTest : public ::testing::Test {
protected:
    // The client in the world (or at the screen the options name).
    bool Start(WorldScreenOptions options = {}) {
        world = std::make_unique<WorldScreenRig>(std::move(options));
        return world->Start();
    }
    // The client ends with status 0 when the player closes it (or has by itself).
    void TearDown() override {
        if (world) {
            EXPECT_EQ(world->End(), 0) << world->ClientOutput();
        }
    }
    bool Do(bool done) {
        if (!done) ADD_FAILURE() << world->Tails();
        return done;
    }
    // The left button held from one point (y, x) to another.
    void Drag(std::pair<int, int> from, std::pair<int, int> to) { world->Display().Drag(from, to); }

    std::unique_ptr<WorldScreenRig> world;
};

}  // namespace testsupport
