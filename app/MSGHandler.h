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

protected:
    // The application's link: made while the application is still being built, so it does not
    // register itself; the application makes itself current once it is complete.
    struct BottomLink {};
    explicit MSGHandler(BottomLink);

private:
    MSGHandler* previous_ = nullptr;
    bool bottom_ = false;
};
