// The network layer's answers to the frame (NetLink): its socket, and the packet release that
// keeps a packet whose auto-delete flag a handler cleared. The composition root installs one.
#pragma once

#include "app/SocketLink.h"
#include "net/Packet.h"
#include "net/Socket.h"

class NetServices : public NetLink {
public:
    SocketLink* CreateSocket() override { return Socket::Create(); }
    void ReleasePacket(SPacket* packet) override { SPacket::Release(packet); }
};
