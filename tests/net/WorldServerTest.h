// A test server in the world for tests over real connections: the given accounts, the world's
// movers standing still (every message read is one the test caused), and the maps as the server
// describes them, for the map check.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/UniAPI.h"
#include "tests/support/RawPlayer.h"
#include "tools/testserver/lib/TestServer.h"
#include "tools/testserver/lib/WorldMaps.h"

namespace nettest {

using testsupport::RawPlayer;

class WorldServerTest : public ::testing::Test {
protected:
    explicit WorldServerTest(std::vector<std::pair<std::u16string, std::u16string>> accounts) {
        UniAPI::SetCurrentCodePage(437);
        maps.LoadDescribed();
        testserver::Options options;
        options.port = 0;
        options.language = 1;
        options.accounts = std::move(accounts);
        server = std::make_unique<testserver::TestServer>(options);
    }

    void SetUp() override {
        ASSERT_TRUE(server->Start());
        ASSERT_TRUE(server->Control("pause"));
    }

    // Logs in and enters map 1 at the spawn.
    bool Enter(RawPlayer& player, const std::u16string& id, const std::u16string& password) {
        return player.Enter(server->Port(), id, password, 1, maps.Find(1)->checksum);
    }

    testserver::WorldMaps maps;
    std::unique_ptr<testserver::TestServer> server;
};

}  // namespace nettest
