/*
 * Checks the window message queue built on SDL: posting, waiting, taking, dispatching and the
 * release of memory that a record carries. Registering a window class opens the queue.
 * WaitForMessage reports a message, a quit or a timeout, and PeekMessage then takes the records
 * one at a time. Ownership follows the record: a queued one is released by the queue at shutdown,
 * and a taken one by the test. Two globals count releases and log dispatched values, so they are
 * cleared before use.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Window.h"

namespace {

using platform::WindowMessage;

std::atomic<int> g_released{0};
// Serves as the release hook and is also called directly to free a taken record. It leaves the
// record's fields as they are, so a second direct call on the same record would delete the same
// memory twice.
void CountRelease(WindowMessage& message) {
    ++g_released;
    delete reinterpret_cast<int*>(message.wParam);
}

WindowMessage Owning(uint32_t number) {
    WindowMessage message;
    message.message = number;
    // The heap pointer travels as an integer in wParam, and the hook casts it back to the same
    // type to delete it.
    message.wParam = reinterpret_cast<uintptr_t>(new int(7));
    message.release = CountRelease;
    return message;
}

// The second value of every dispatched message.
std::vector<intptr_t> g_dispatched;
intptr_t Record(WindowMessage& message) {
    g_dispatched.push_back(message.lParam);
    return 0;
}

class WindowQueue : public ::testing::Test {
protected:
    void SetUp() override {
        g_released = 0;
        g_dispatched.clear();
        // A failed registration ends SetUp with a fatal failure, and the test body does not run.
        ASSERT_TRUE(platform::RegisterWindowClass(Record));
    }
    // Also runs after the test that unregisters by itself, so a second call has to be harmless.
    void TearDown() override { platform::UnregisterWindowClass(); }

    // Takes every queued message, after waiting for the first.
    std::vector<WindowMessage> TakeAll() {
        std::atomic<bool> quit{false};
        std::vector<WindowMessage> taken;
        // The flag stays false here, so anything other than a message is a timeout. The caller
        // then gets an empty vector, which its size or count check catches.
        if (platform::WaitForMessage(1000, quit) != platform::WaitResult::Message) return taken;
        // Records cannot be copied, so each is moved out, and the emptied one receives the next.
        for (WindowMessage message; platform::PeekMessage(message);) taken.push_back(std::move(message));
        return taken;
    }
};

TEST(WindowQueueClosed, PostingWithoutAWindowClassReleasesTheRecord) {
    g_released = 0;
    // A refused post still consumes its record: the hook runs once, and the caller has nothing
    // left to free.
    EXPECT_FALSE(platform::PostMessage(Owning(platform::WM_USER + 4)));
    EXPECT_EQ(g_released, 1);
}

TEST_F(WindowQueue, RecordsPostedByOtherThreadsArriveWhole) {
    std::thread poster([] {
        WindowMessage message = Owning(platform::WM_USER + 4);
        message.lParam = -5;
        EXPECT_TRUE(platform::PostMessage(std::move(message)));
        EXPECT_TRUE(platform::PostMessage(platform::WM_USER + 2, 3, 4));
    });
    // Joining first puts both records in the queue in posting order before they are taken.
    poster.join();
    std::vector<WindowMessage> taken = TakeAll();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].message, platform::WM_USER + 4);
    EXPECT_EQ(taken[0].lParam, -5);
    EXPECT_EQ(*reinterpret_cast<int*>(taken[0].wParam), 7);
    EXPECT_EQ(taken[1].message, platform::WM_USER + 2);
    EXPECT_EQ(taken[1].wParam, 3u);
    // A record taken off the queue belongs to whoever took it.
    EXPECT_EQ(g_released, 0);
    CountRelease(taken[0]);

    // Dispatching hands the record to the registered Record function, which logs its lParam of 4.
    platform::DispatchMessage(taken[1]);
    ASSERT_EQ(g_dispatched.size(), 1u);
    EXPECT_EQ(g_dispatched[0], 4);
}

// A record owning memory moves with its release hook: the one left behind frees nothing, and
// a release runs once.
TEST(WindowMessageRecord, MovingHandsOverTheReleaseHook) {
    g_released = 0;
    WindowMessage first = Owning(platform::WM_USER + 4);
    WindowMessage second = std::move(first);
    WindowMessage third;
    third = std::move(second);
    // The hook has moved from first through second to third, so releasing the two emptied records
    // must do nothing.
    platform::ReleaseMessage(first);
    platform::ReleaseMessage(second);
    EXPECT_EQ(g_released, 0);
    platform::ReleaseMessage(third);
    // The first release disarms the record, so the repeat leaves the count at 1.
    platform::ReleaseMessage(third);
    EXPECT_EQ(g_released, 1);
    // A copy would leave two records with the same hook and pointer, and the memory would be
    // deleted twice.
    static_assert(!std::is_copy_constructible_v<WindowMessage> && !std::is_copy_assignable_v<WindowMessage>);
}

TEST_F(WindowQueue, RecordsStillQueuedAtTheEndAreReleased) {
    ASSERT_TRUE(platform::PostMessage(Owning(platform::WM_USER + 4)));
    ASSERT_TRUE(platform::PostMessage(Owning(platform::WM_USER + 4)));
    // One waits in the translated queue, the other still in SDL's.
    std::atomic<bool> quit{false};
    ASSERT_EQ(platform::WaitForMessage(1000, quit), platform::WaitResult::Message);
    WindowMessage first;
    ASSERT_TRUE(platform::PeekMessage(first));
    CountRelease(first);
    ASSERT_TRUE(platform::PostMessage(Owning(platform::WM_USER + 4)));
    platform::UnregisterWindowClass();
    // One release was made by hand above, and unregistering makes the other two, one from each
    // queue.
    EXPECT_EQ(g_released, 3);
}

TEST_F(WindowQueue, TheQuitEventWinsAndResetsItself) {
    ASSERT_TRUE(platform::PostMessage(platform::WM_USER, 0, 0));
    std::atomic<bool> quit{true};
    // With both a message and the flag waiting, the flag is reported first and cleared. The
    // message stays queued for the next wait.
    EXPECT_EQ(platform::WaitForMessage(5, quit), platform::WaitResult::Quit);
    EXPECT_FALSE(quit);
    EXPECT_EQ(platform::WaitForMessage(5, quit), platform::WaitResult::Message);
    WindowMessage message;
    ASSERT_TRUE(platform::PeekMessage(message));
    EXPECT_FALSE(platform::PeekMessage(message));
    EXPECT_EQ(platform::WaitForMessage(5, quit), platform::WaitResult::Timeout);
}

TEST_F(WindowQueue, AQuitSetFromAnotherThreadEndsALongWait) {
    std::atomic<bool> quit{false};
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        quit = true;
    });
    // The setter only stores to the flag and posts no event, so the wait has to look at the flag
    // again while it blocks. Quit instead of Timeout shows that it did.
    EXPECT_EQ(platform::WaitForMessage(10000, quit), platform::WaitResult::Quit);
    setter.join();
}

TEST_F(WindowQueue, TheMainWindowWorksHeadlessAndItsCloseBecomesWM_CLOSE) {
    platform::MainWindow* window = platform::MainWindow::Create(u"", 800, 600, false);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(platform::GetMainWindow(), window);
    EXPECT_FALSE(window->IsShown());
    window->Show();
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(window->Width(), 800);
    // A second main window is refused.
    EXPECT_EQ(platform::MainWindow::Create(u"", 800, 600, false), nullptr);

    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    // The made-up close event carries the window's own SDL id, as a real one would.
    close.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(window->NativeWindow()));
    SDL_PushEvent(&close);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    int closes = 0;
    for (const WindowMessage& message : TakeAll()) {
        if (message.message == platform::WM_CLOSE) ++closes;
    }
    // The window's close event and SDL_QUIT each become one WM_CLOSE.
    EXPECT_EQ(closes, 2);
    // The test owns the window, and deleting it also clears the pointer GetMainWindow returns.
    delete window;
    EXPECT_EQ(platform::GetMainWindow(), nullptr);
}

}  // namespace
