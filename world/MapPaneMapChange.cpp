// The map change messages of the map screen: the map to load, the player's place in it, and the
// check of the map's data against the server's.
#include <cstdio>

#include "app/Application.h"
#include "app/Message.h"
#include "frontend/FrontAnswers.h"
#include "frontend/LoadingDialog.h"
#include "net/packets/CMapCRCPacket.h"
#include "net/packets/SMapCRCPacket.h"
#include "net/packets/SMapSizePacket.h"
#include "net/packets/SUserPositionPacket.h"
#include "platform/Clock.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/AlertPane.h"
#include "world/MapData.h"
#include "world/MapFadeImage.h"
#include "world/MapPane.h"
#include "world/ScreenLink.h"
#include "world/UserObject.h"

void MapPane::SetPause(Pause pause) { pause_ = std::move(pause); }

void MapPane::LoadMap(const SMapSizePacket& packet) {
    if (UserObject* user = UserObject::Instance()) user->StopWalking();
    const bool fresh = !map_ || map_->GetNumber() != packet.mapNumber;
    if (!loading_) Fade(false, true);
    noDayCycle_ = packet.FirstSwitch();
    secondSetting_ = packet.value == 0;
    if (!fresh) {
        // The same map again: what stands on it and the ground cache stay.
        ResetViewSlide();
        loading_ = true;
        SelectTileSets();
        return;
    }
    LoadMap(packet.mapNumber, packet.name.c_str());
    ScreenLink::Get().ShowMapName(packet.name.c_str());
    Message changed(kMapChanged);
    Notify(&changed);
}

void MapPane::OnUserPosition(const SUserPositionPacket& packet) {
    requests_.clear();
    Point tile, anchor;
    MakePoint(tile, packet.x, packet.y);
    MakePoint(anchor, packet.column, packet.row);
    if (UserObject* user = UserObject::Instance()) {
        user->StopWalking();
        user->SetTile(tile.x, tile.y, true);
        user->SetViewOffset(anchor.x, anchor.y);
    }
    SetUserPosition(tile, anchor);
    fade_.reset();
    Fade(true, true);
}

void MapPane::OnMapCRC(const SMapCRCPacket& packet) {
    switch (packet.subType) {
    case SMapCRCPacket::kAsk: {
        if (!map_) {
            std::fprintf(stderr, "map screen: a map check before any map was refused\n");
            return;
        }
        auto* answer = new CMapCRCPacket();
        answer->mapNumber = map_->GetNumber();
        answer->checksum = map_->ComputeCRC();
        Send(answer);
        return;
    }
    case SMapCRCPacket::kAccepted:
        LoadingDialog::ShowLoading(false);
        return;
    case SMapCRCPacket::kMismatch: {
        // The client's map files are not the server's: nothing shown would be true, so the
        // player reads why and the program ends.
        AlertPane* alert = FrontAnswers::AlertString(kMismatchString, nullptr, 0, -1, nullptr);
        if (PaneMan* panes = PaneMan::Instance()) panes->RedrawAll();
        if (pause_)
            pause_(kMismatchPauseMs);
        else
            platform::Sleep(kMismatchPauseMs);
        if (alert) alert->Close();
        if (Application* app = Application::Instance()) app->RequestQuit();
        return;
    }
    default:
        std::fprintf(stderr, "map screen: map check of unknown sub-type %u refused\n", packet.subType);
        return;
    }
}
