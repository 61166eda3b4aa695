// The main loop's message step for test rigs: wait briefly for window messages, then hand each
// waiting one to the application.
#pragma once

#include <cstdint>
#include <functional>

class Application;

namespace testsupport {

// Waits up to waitMs for a message, then hands every waiting message to the application. When
// stop is given it is asked after each message, and true leaves the rest queued. Returns whether
// stop said so.
bool PumpMessages(Application& app, uint32_t waitMs, const std::function<bool()>& stop = {});

// Pumps until done holds (true) or timeoutMs have passed (false). Without afterRound, done is
// asked after every message and the rest stays queued; with it, done is asked once per round,
// after afterRound has run (the rig's ticks and draws).
bool PumpUntil(Application& app, const std::function<bool()>& done, uint32_t timeoutMs,
               const std::function<void()>& afterRound = {});

}  // namespace testsupport
