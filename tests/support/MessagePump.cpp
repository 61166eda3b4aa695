/*
 * Pumps window messages in rounds: each waits for a message and then works through the queue, and
 * PumpUntil repeats them until its condition holds or time runs out.
 */
#include "tests/support/MessagePump.h"

#include <atomic>
#include <chrono>

#include "app/Application.h"
#include "platform/Window.h"

namespace testsupport {

bool PumpMessages(Application& app, uint32_t waitMs, const std::function<bool()>& stop) {
    std::atomic<bool> quit{false};
    if (platform::WaitForMessage(waitMs, quit) != platform::WaitResult::Message) return false;
    platform::WindowMessage message;
    while (platform::PeekMessage(message)) {
        app.HandleMessage(message);
        platform::ReleaseMessage(message);
        // Asked only after the release, so stopping early leaves no handled message unreleased.
        if (stop && stop()) return true;
    }
    return false;
}

bool PumpUntil(Application& app, const std::function<bool()>& done, uint32_t timeoutMs,
               const std::function<void()>& afterRound) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Asked before the clock, so a condition that already holds succeeds even with a timeout of 0.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        if (!afterRound) {
            if (PumpMessages(app, 5, done)) return true;
            continue;
        }
        PumpMessages(app, 5);
        afterRound();
    }
    return true;
}

}  // namespace testsupport
