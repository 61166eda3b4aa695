/*
 * Checks that timers set on a PaneMan wait for Tick, fire in order of due time and go with a
 * deleted receiver, with time read from a counter in the fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/Application.h"
#include "app/TimerReceiver.h"
#include "tests/support/TempDir.h"
#include "ui/core/PaneMan.h"

namespace {

struct Receiver : TimerReceiver {
    void OnTimer(uint32_t id, uint32_t, uint32_t) override { fired.push_back(id); }
    std::vector<uint32_t> fired;
};

class PaneManTimers : public ::testing::Test {
protected:
    // The lambda reads the member at each call, so a test moves time by assigning to it.
    PaneManTimers() { panes.SetClock([this] { return now; }); }

    testsupport::IsolatedXdg xdg;
    Application app{nullptr, u"Zemko", u"Morvai"};
    PaneMan panes;
    uint32_t now = 500;
};

TEST_F(PaneManTimers, TheFrameTickFiresDueTimersInOrder) {
    Receiver r;
    panes.SetTimer(&r, 'SLOW', 50, 0, 0);
    panes.SetTimer(&r, 'FAST', 20, 0, 0);
    panes.SetTimer(&r, 'NOW', 0, 0, 0);
    EXPECT_TRUE(r.fired.empty());  // never at once
    EXPECT_EQ(panes.GetNextTimerDue(), 500u);
    panes.Tick();
    EXPECT_EQ(r.fired, (std::vector<uint32_t>{'NOW'}));
    // At 560 both remaining timers are due, FAST since 520 and SLOW since 550; FAST fires first
    // although it was set later.
    now += 60;
    panes.Tick();
    EXPECT_EQ(r.fired, (std::vector<uint32_t>{'NOW', 'FAST', 'SLOW'}));
    EXPECT_EQ(panes.GetNextTimerDue(), 0xFFFFFFFFu);
}

TEST_F(PaneManTimers, ReceiversCancelTheirTimersThroughThePaneManager) {
    auto doomed = std::make_unique<Receiver>();
    Receiver kept;
    panes.SetTimer(doomed.get(), 'A', 10, 0, 0);
    panes.SetTimerAt(&kept, 'B', 520, 0, 0);
    panes.KillTimer(&kept, 'B', true, 1, false, 0);  // a does not match
    // Both timers, due at 510 and 520, have passed by 600, so only the deletion explains why A
    // stays silent.
    doomed.reset();
    now = 600;
    panes.Tick();
    EXPECT_EQ(kept.fired, (std::vector<uint32_t>{'B'}));
}

}  // namespace
