#include "tests/support/MessagePump.h"

#include <atomic>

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
        if (stop && stop()) return true;
    }
    return false;
}

}  // namespace testsupport
