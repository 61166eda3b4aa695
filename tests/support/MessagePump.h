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

}  // namespace testsupport
