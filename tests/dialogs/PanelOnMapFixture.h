// A panel built by code over the map screen of the test world (MapScreenFixture.h), with the
// network services that let go of the delivered messages and the UI trace on; the panel goes
// before the map screen.
#pragma once

#include "app/Event.h"
#include "app/UITrace.h"
#include "net/NetServices.h"
#include "tests/world/MapScreenFixture.h"
#include "ui/core/PaneRef.h"

template <typename Panel>
class PanelOnMap : public MapScreen {
protected:
    PanelOnMap() {
        NetLink::Install(&net_);
        UITrace::Enable(true);
    }
    ~PanelOnMap() override {
        delete panel_.Get();
        bin_.Flush();
        UITrace::Enable(false);
        NetLink::Uninstall(&net_);
    }

    // The panel's own answer to a server message (taken).
    bool Deliver(SPacket* packet) {
        Event event(EventKind::NetworkData);
        event.packet.reset(packet);
        const bool handled = panel_->OnPacketEvent(&event);
        event.ReleaseOwned();
        return handled;
    }

    NetServices net_;
    PaneRef<Panel> panel_;
};
