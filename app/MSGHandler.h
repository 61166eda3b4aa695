// A link of the chain of window-message handlers that the main loop dispatches through. The
// newest link sees a message first and consumes it or passes it on with CallNext; the
// application is the bottom link.
#pragma once

namespace platform {
struct WindowMessage;
}

class MSGHandler {
public:
    MSGHandler();
    virtual ~MSGHandler();
    MSGHandler(const MSGHandler&) = delete;
    MSGHandler& operator=(const MSGHandler&) = delete;

    // True when the message was consumed.
    virtual bool HandleMessage(platform::WindowMessage& message) = 0;
    bool CallNext(platform::WindowMessage& message);
    MSGHandler* GetPrevious() const { return previous_; }

private:
    MSGHandler* previous_ = nullptr;
};
