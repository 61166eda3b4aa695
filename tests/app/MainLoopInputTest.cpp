// The main loop with the window procedure: socket data from another thread, records that never
// reach the procedure, and the close request that no pane takes.
#include <gtest/gtest.h>

#include <SDL.h>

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

}  // namespace
