/*
 * Checks that an error thrown on a worker thread reaches the main thread as a window message, and
 * that dispatching this message there shows the error box and makes the application quit with exit
 * code 1. The test's own thread plays the main thread: it registers the window class and installs
 * the relay before the worker starts, then takes one message by hand.
 */
#include "app/WorkerErrorRelay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "app/Application.h"
#include "app/Error.h"
#include "app/MainWindowProc.h"
#include "app/Thread.h"
#include "platform/MessageBox.h"
#include "tests/support/TempDir.h"

namespace {

class FailingError : public Error {
public:
    void GetDescription(char16_t* buffer) const override {
        const std::u16string text = u"the loader failed";
        std::copy(text.begin(), text.end(), buffer);
        // std::copy writes no terminator, so this adds it: 17 characters of text need a buffer of
        // at least 18.
        buffer[text.size()] = 0;
    }
};

class FailingWorker : public Thread {
public:
    FailingWorker() : Thread(4) {}
    ~FailingWorker() override { Stop(1000); }

protected:
    // Throws a pointer to a heap object, so a handler must catch a pointer, not a reference.
    void OnMessage(uint32_t, uintptr_t, uintptr_t) override { throw new FailingError; }
};

TEST(WorkerErrorRelay, TheMainThreadShowsTheErrorAndQuits) {
    testsupport::IsolatedXdg xdg;
    Application app(nullptr, u"Zemko", u"Morvai");
    std::u16string title, text;
    platform::SetMessageBoxHook([&](std::u16string_view t, std::u16string_view body, platform::MessageBoxButtons) {
        title = t;
        text = body;
        return platform::MessageBoxResult::Ok;
    });
    ASSERT_TRUE(platform::RegisterWindowClass(MainWindowProc));
    InstallWorkerErrorRelay();
    {
        FailingWorker worker;
        worker.Start();
        worker.Post(3, 0, 0);
        std::atomic<bool> quit{false};
        ASSERT_EQ(platform::WaitForMessage(5000, quit), platform::WaitResult::Message);
        EXPECT_TRUE(text.empty());  // nothing is shown on the worker's thread
        platform::WindowMessage message;
        ASSERT_TRUE(platform::PeekMessage(message));
        EXPECT_EQ(message.message, WM_WORKER_ERROR);
        platform::DispatchMessage(message);
    }
    EXPECT_EQ(title, u"Error");
    EXPECT_EQ(text, u"the loader failed");
    EXPECT_TRUE(app.IsQuitting());
    EXPECT_EQ(app.GetExitCode(), 1);
    RemoveWorkerErrorRelay();
    platform::UnregisterWindowClass();
    platform::SetMessageBoxHook(nullptr);
}

}  // namespace
