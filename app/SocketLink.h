// The socket thread belongs to the network layer, above the application frame. The event
// manager makes, starts and ends it, and the window procedure hands it the connection's read
// notices, through this link, which the network layer's socket implements.
#pragma once

class SocketLink {
public:
    using Factory = SocketLink* (*)();
    // The composition root installs the network layer's maker before the event manager is made;
    // without one the event manager runs without a socket.
    static void SetFactory(Factory factory) { factory_ = factory; }
    // A new socket with its thread not yet started, or null.
    static SocketLink* Create() { return factory_ ? factory_() : nullptr; }

    virtual ~SocketLink() = default;

    virtual void Start() = 0;
    virtual bool IsConnected() const = 0;
    // Posts the close-connection command and returns at once.
    virtual void Close() = 0;
    // Returns once the socket thread has handled every earlier command.
    virtual void Flush() = 0;
    // Data has arrived: posts the read command and returns at once.
    virtual void OnReadable() = 0;

private:
    static inline Factory factory_ = nullptr;
};
