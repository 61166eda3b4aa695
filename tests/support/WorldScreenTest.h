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
