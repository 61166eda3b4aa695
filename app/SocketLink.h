// The socket thread belongs to the network layer, above the application frame. The event
// manager makes, starts and ends it, and the window procedure hands it the read notices of the
// greeting's raw chunks, through this link, which the network layer's socket implements.
#pragma once

#include "app/Link.h"

class SPacket;
class SocketLink;

// What the network layer answers for the frame: it makes the socket and lets go of the server
// messages the panes are done with. The composition root installs it before the event manager
// is made; without one the event manager runs without a socket and packets are not freed.
class NetLink : public Link<NetLink> {
public:
    // A new socket with its thread not yet started, or null.
    virtual SocketLink* CreateSocket() { return nullptr; }
    // After routing, or when its message never reached the window procedure (the layer knows
    // the packet's auto-delete rule).
    virtual void ReleasePacket(SPacket* /*packet*/) {}

protected:
    ~NetLink() = default;
};

class SocketLink {
public:
    // The installed network layer's new socket, or null.
    static SocketLink* Create() { return NetLink::Get().CreateSocket(); }

    virtual ~SocketLink() = default;

    virtual void Start() = 0;
    virtual bool IsConnected() const = 0;
    // Posts the close-connection command and returns at once.
    virtual void Close() = 0;
    // Returns once the socket thread has handled every earlier command.
    virtual void Flush() = 0;
    // The main window has taken the raw chunk the socket read and asks for more: posts the read
    // command and returns at once.
    virtual void OnReadable() = 0;
};
