// The fixture the trade screen tests share: the world on a virtual display, ended at the close
// of each test with the client's status checked.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "tests/support/WorldScreenRig.h"
#include "tests/support/Xvfb.h"

namespace tradexvfb {

using testsupport::WorldScreenOptions;
using testsupport::WorldScreenRig;

class TradeXvfb : public ::testing::Test {
protected:
    bool Start(WorldScreenOptions options) {
        world = std::make_unique<WorldScreenRig>(std::move(options));
        return world->Start();
    }
    void TearDown() override {
        if (world) {
            EXPECT_EQ(world->End(), 0) << world->ClientOutput();
        }
    }
    bool Do(bool done) {
        if (!done) ADD_FAILURE() << world->Tails();
        return done;
    }
    void Drag(std::pair<int, int> from, std::pair<int, int> to) { world->Display().Drag(from, to); }

    std::unique_ptr<WorldScreenRig> world;
};

}  // namespace tradexvfb
