// The main loop with the window procedure: socket data from another thread, records that never
// reach the procedure, the close request that no pane takes, and a burst of costly server
// messages that leaves room for frames, input and a quit.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "app/Application.h"
#include "app/EventMan.h"
#include "app/MainWindowProc.h"
#include "app/SocketLink.h"
#include "platform/Window.h"
#include "tests/support/RecordingPanes.h"
#include "tests/support/TempDir.h"
#include "ui/core/PaneMan.h"

namespace {

using testsupport::RecordingPanes;

struct FakePacket {
    int id;
};

std::atomic<int> g_packetsReleased{0};

void ReleaseFakePacket(SPacket* packet) {
    ++g_packetsReleased;
    delete reinterpret_cast<FakePacket*>(packet);
}

SPacket* NewPacket(int id) { return reinterpret_cast<SPacket*>(new FakePacket{id}); }

// Ends a loop that would otherwise never end; the test then fails on its flag.
class Watchdog {
public:
    explicit Watchdog(Application& app)
        : thread_([this, &app] {
              const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
              while (!done_ && std::chrono::steady_clock::now() < end) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
              if (!done_) {
                  fired_ = true;
                  app.RequestQuit();
              }
          }) {}
    ~Watchdog() {
        done_ = true;
        thread_.join();
    }
    bool Fired() const { return fired_; }

private:
    std::atomic<bool> done_{false};
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

// Counts the packets let go of; makes no socket.
class PacketCountingNet : public NetLink {
public:
    SocketLink* CreateSocket() override { return nullptr; }
    void ReleasePacket(SPacket* packet) override { ReleaseFakePacket(packet); }
};

class MainLoopInput : public ::testing::Test {
protected:
    void SetUp() override {
        g_packetsReleased = 0;
        NetLink::Install(&net_);
        ASSERT_TRUE(platform::RegisterWindowClass(MainWindowProc));
    }
    void TearDown() override {
        platform::UnregisterWindowClass();
        NetLink::Uninstall(&net_);
    }

    PacketCountingNet net_;

    testsupport::IsolatedXdg xdg_;
    Application app_{nullptr, u"Zemko", u"Morvai"};
};

TEST_F(MainLoopInput, SocketDataFromAnotherThreadReachesThePanesOnTheMainThread) {
    EventMan events;
    RecordingPanes panes;
    SPacket* packet = NewPacket(4);
    int data = 0;
    panes.onEvent = [&](const testsupport::SeenEvent& event) {
        if (event.kind == EventKind::NetworkData && ++data == 2) app_.RequestQuit();
    };
    std::thread socket([packet] {
        const uint8_t bytes[] = {1, 2, 3};
        EXPECT_TRUE(PostSocketBytes(bytes, 3));
        // A count of 0 carries no copy and makes no event.
        EXPECT_TRUE(PostSocketBytes(bytes, 0));
        EXPECT_TRUE(PostServerPacket(packet));
    });
    socket.join();
    {
        Watchdog watchdog(app_);
        app_.Run();
        EXPECT_FALSE(watchdog.Fired());
    }
    ASSERT_EQ(panes.events.size(), 2u);
    const testsupport::SeenEvent& raw = panes.events[0];
    EXPECT_EQ(raw.raw, 1u);
    EXPECT_EQ(raw.length, 3u);
    EXPECT_EQ(raw.bytes, (std::vector<uint8_t>{1, 2, 3, 0}));
    EXPECT_EQ(raw.thread, std::this_thread::get_id());
    EXPECT_EQ(panes.events[1].packet, packet);
    EXPECT_EQ(panes.events[1].raw, 0u);
    EXPECT_EQ(panes.events[1].thread, std::this_thread::get_id());
    EXPECT_EQ(g_packetsReleased, 1);
}

TEST_F(MainLoopInput, RecordsNobodyTookOverAreFreedOnce) {
    // Handled with no event manager: the loop lets the packet go after the procedure.
    ASSERT_TRUE(PostServerPacket(NewPacket(1)));
    ASSERT_TRUE(PostSocketBytes(reinterpret_cast<const uint8_t*>("abc"), 3));
    ASSERT_TRUE(platform::PostMessage(platform::WM_CLOSE, 0, 0));
    {
        Watchdog watchdog(app_);
        app_.Run();
        EXPECT_FALSE(watchdog.Fired());
    }
    EXPECT_EQ(g_packetsReleased, 1);

    // Still queued when the loop has ended.
    ASSERT_TRUE(PostServerPacket(NewPacket(2)));
    ASSERT_TRUE(PostSocketBytes(reinterpret_cast<const uint8_t*>("abc"), 3));
    platform::UnregisterWindowClass();
    EXPECT_EQ(g_packetsReleased, 2);
    // Posting with no queue frees at once.
    EXPECT_FALSE(PostServerPacket(NewPacket(3)));
    EXPECT_EQ(g_packetsReleased, 3);
}

TEST_F(MainLoopInput, AWindowCloseNoPaneTakesEndsTheLoop) {
    platform::MainWindow* window = platform::MainWindow::Create(u"", 800, 600, false);
    ASSERT_NE(window, nullptr);
    auto* panes = new PaneMan();
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(window->NativeWindow()));
    SDL_PushEvent(&close);
    {
        Watchdog watchdog(app_);
        app_.Run();
        EXPECT_FALSE(watchdog.Fired());
    }
    EXPECT_TRUE(app_.IsQuitting());
    delete panes;
    delete window;
}

// A burst of server messages that each cost the handler a while, as a placement's fade does.
class CostlyBurst : public MainLoopInput {
protected:
    static constexpr int kMessages = 1000;
    static constexpr auto kCost = std::chrono::milliseconds(1);

    // Records how many messages the panes had seen at each frame tick.
    struct TickingPanes : RecordingPanes {
        void Tick() override { ticks.push_back(Packets()); }
        size_t Packets() const {
            return static_cast<size_t>(std::count_if(events.begin(), events.end(),
                                                     [](const testsupport::SeenEvent& e) { return e.packet; }));
        }
        std::vector<size_t> ticks;
    };

    void PostBurst() {
        for (int i = 0; i < kMessages; ++i) {
            packets_.push_back(NewPacket(i));
            ASSERT_TRUE(PostServerPacket(packets_.back()));
        }
    }
    // Each message costs kCost while `costly` holds; the last one ends the loop.
    void Handle(const testsupport::SeenEvent& event) {
        if (!event.packet) return;
        if (costly) {
            const auto end = std::chrono::steady_clock::now() + kCost;
            while (std::chrono::steady_clock::now() < end) {
            }
        }
        if (event.packet == packets_.back()) app_.RequestQuit();
    }
    void RunGuarded() {
        Watchdog watchdog(app_);
        app_.Run();
        EXPECT_FALSE(watchdog.Fired());
    }
    // Frames came between the costly messages: no pass handled more of them than its budget
    // holds (one more may begin just before the budget is spent, and the clock counts whole
    // milliseconds).
    static size_t MostPerPass() { return Application::kServerMessageBudgetMs / static_cast<size_t>(kCost.count()) + 2; }
    void ExpectFramesBetween(const std::vector<size_t>& ticks, size_t upTo) const {
        const size_t most = MostPerPass();
        size_t before = 0;
        for (size_t at : ticks) {
            if (at > upTo) break;
            EXPECT_LE(at - before, most) << "after " << before;
            before = at;
        }
        EXPECT_LE(upTo - before, most);
    }
    // Every message reached the panes once, in the order it was posted.
    void ExpectAllInOrder(const RecordingPanes& panes) const {
        std::vector<SPacket*> seen;
        for (const testsupport::SeenEvent& event : panes.events)
            if (event.packet) seen.push_back(event.packet);
        EXPECT_EQ(seen, packets_);
        EXPECT_EQ(g_packetsReleased, kMessages);
    }

    std::vector<SPacket*> packets_;
    bool costly = true;
};

// The quit is looked at between the messages: asked for while one is handled, it ends the loop
// before the next. What was not handled yet stays, in order, for the next loop, where a window
// close queued meanwhile goes before it.
TEST_F(CostlyBurst, AQuitDuringTheBurstEndsTheLoopBeforeTheNextMessage) {
    EventMan events;
    TickingPanes panes;
    constexpr size_t kQuitAt = 100;
    size_t closedAfter = 0;
    panes.onEvent = [&](const testsupport::SeenEvent& event) {
        Handle(event);
        if (event.kind == EventKind::CloseRequest) closedAfter = panes.Packets();
        if (event.packet == packets_[kQuitAt]) {
            app_.RequestQuit();
            costly = false;
        }
    };
    PostBurst();
    RunGuarded();
    EXPECT_EQ(panes.Packets(), kQuitAt + 1);
    EXPECT_TRUE(app_.IsQuitting());
    ExpectFramesBetween(panes.ticks, kQuitAt + 1);
    ASSERT_TRUE(platform::PostMessage(platform::WM_CLOSE, 0, 0));
    RunGuarded();
    EXPECT_EQ(closedAfter, kQuitAt + 1);
    ExpectAllInOrder(panes);
}

// The window's close request comes after the whole burst, yet is handled within the first
// pass's budget; the messages held back follow in their order.
TEST_F(CostlyBurst, AWindowCloseAfterTheBurstIsHandledWithinTheFirstPass) {
    EventMan events;
    TickingPanes panes;
    size_t closedAfter = 0;
    panes.onEvent = [&](const testsupport::SeenEvent& event) {
        Handle(event);
        if (event.kind != EventKind::CloseRequest) return;
        closedAfter = panes.Packets();
        costly = false;
    };
    PostBurst();
    ASSERT_TRUE(platform::PostMessage(platform::WM_CLOSE, 0, 0));
    RunGuarded();
    ASSERT_GT(closedAfter, 0u);
    EXPECT_LE(closedAfter, MostPerPass());
    ExpectFramesBetween(panes.ticks, closedAfter);
    ExpectAllInOrder(panes);
}

}  // namespace
