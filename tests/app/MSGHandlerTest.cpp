/*
 * Checks the chain of message handlers that has the application at its bottom. A handler joins on
 * top when it is constructed and leaves when it is destroyed, from whatever position it holds, so
 * the tests steer the chain purely through object lifetimes. Messages enter at the newest handler
 * and move down until one takes them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "app/Application.h"
#include "platform/Window.h"
#include "tests/support/TempDir.h"

namespace {

class Link : public MSGHandler {
public:
    explicit Link(int id, std::vector<int>* seen = nullptr) : id_(id), seen_(seen) {}
    bool HandleMessage(platform::WindowMessage& message) override {
        if (seen_) seen_->push_back(id_);
        // Takes the message whose number equals its id; the short circuit then keeps it from the
        // links below.
        return message.message == static_cast<uint32_t>(id_) || CallNext(message);
    }
    int id_;
    std::vector<int>* seen_;
};

class MessageChain : public ::testing::Test {
protected:
    // Declared before the application, so it is constructed first and destroyed last.
    testsupport::IsolatedXdg xdg_;
    Application app_{nullptr, u"Zemko", u"Morvai"};

    // The ids of the links from the current one down to the application.
    std::vector<int> Chain() const {
        std::vector<int> ids;
        for (MSGHandler* link = app_.GetMessageHandler(); link; link = link->GetPrevious()) {
            // The cast holds because all handlers here other than the application are Links.
            ids.push_back(link == &app_ ? 0 : static_cast<Link*>(link)->id_);
        }
        return ids;
    }
};

TEST_F(MessageChain, TheApplicationIsTheBottomLink) {
    EXPECT_EQ(app_.GetMessageHandler(), &app_);
    EXPECT_EQ(app_.GetPrevious(), nullptr);
    EXPECT_EQ(Chain(), std::vector<int>{0});
}

TEST_F(MessageChain, MessagesTravelFromTheNewestLinkDown) {
    std::vector<int> seen;
    Link a(1, &seen);
    Link b(2, &seen);
    Link c(3, &seen);
    platform::WindowMessage message;
    message.message = 2;
    EXPECT_TRUE(app_.GetMessageHandler()->HandleMessage(message));
    EXPECT_EQ(seen, (std::vector<int>{3, 2}));
}

TEST_F(MessageChain, LinksLeaveInAnyOrder) {
    // Starts sorted, which next_permutation needs to run through all six orders.
    std::array<int, 3> order{0, 1, 2};
    do {
        std::array<std::unique_ptr<Link>, 3> links;
        for (int i = 0; i < 3; ++i) links[i] = std::make_unique<Link>(i + 1);
        std::vector<int> expected{3, 2, 1, 0};
        for (int index : order) {
            links[index].reset();
            expected.erase(std::find(expected.begin(), expected.end(), index + 1));
            EXPECT_EQ(Chain(), expected) << "removing " << index + 1;
        }
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(app_.GetMessageHandler(), &app_);
}

TEST_F(MessageChain, ALinkMadeAfterARemovalChainsToTheCurrentOne) {
    auto a = std::make_unique<Link>(1);
    auto b = std::make_unique<Link>(2);
    // Removes the link beneath the current one, so b must now point at the application and c must
    // chain to b.
    a.reset();
    Link c(3);
    EXPECT_EQ(Chain(), (std::vector<int>{3, 2, 0}));
}

}  // namespace
