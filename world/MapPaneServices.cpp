// What the map screen offers the dialogs, the key bindings and the scripts: aiming an action, an
// item or the protector at what the player picks, a fresh ground cache, the mini-map switch, the
// map's name and its banner, the marked cells, and the end of a held-mouse walk.
#include "net/packets/CProtectorPacket.h"
#include "net/packets/CRefreshPacket.h"
#include "ui/core/Cursor.h"
#include "ui/core/PaneMan.h"
#include "world/InfoLink.h"
#include "world/MapData.h"
#include "world/MapPane.h"
#include "world/TilePixels.h"
#include "world/UserObject.h"

namespace {

constexpr uint8_t kPickObject = 2;
constexpr uint8_t kPickItemOrAction = 8;
constexpr uint8_t kPickPlace = 9;
constexpr int32_t kProtectorMode = 4;
constexpr uint8_t kProtectorAttack = 3;

// The picking mode an argument kind asks for; -1 when it asks for none.
int32_t ModeOfKind(uint8_t kind) {
    switch (kind) {
    case kPickObject: return 1;
    case kPickPlace: return 2;
    case kPickItemOrAction: return 3;
    default: return -1;
    }
}

}  // namespace

void MapPane::BeginActionTargeting(int32_t actionSlot, uint8_t kind) {
    targetingAction_ = actionSlot;
    if (const int32_t mode = ModeOfKind(kind); mode >= 0) targetingMode_ = mode;
}

void MapPane::BeginItemTargeting(int32_t itemSlot, uint8_t kind) {
    targetingItem_ = itemSlot;
    if (const int32_t mode = ModeOfKind(kind); mode >= 0) targetingMode_ = mode;
}

void MapPane::BeginProtectorTargeting() {
    targetingMode_ = 0;
    if (loading_) return;
    if (const UserObject* user = UserObject::Instance(); user && user->GetBlockFlags() != 0) return;
    targetingMode_ = kProtectorMode;
    if (Cursor* cursor = Cursor::Instance()) cursor->SetState(kProtectorCursor);
}

void MapPane::CancelTargeting() {
    targetingMode_ = 0;
    targetingAction_ = -1;
    targetingItem_ = -1;
}

void MapPane::ProtectorCommandOnTarget() {
    const InfoLink& dialogs = InfoLink::Get();
    if (!dialogs.IsProtectorVisible()) return;
    const uint32_t protector = dialogs.GetProtectorID();
    const UserObject* user = UserObject::Instance();
    if (targetId_ == 0 || protector == 0 || targetId_ == protector || (user && targetId_ == user->GetID())) return;
    auto* packet = new CProtectorPacket();
    packet->subType = kProtectorAttack;
    packet->protectorId = protector;
    packet->targetId = targetId_;
    Send(packet);
}

int32_t MapPane::ToggleMiniMap() {
    miniMap_ = !miniMap_;
    return miniMap_ ? 1 : 0;
}

void MapPane::RefreshView() {
    if (map_) {
        // The view's corner tile: where the player stands less its place in the view, or where
        // the view lies before anyone is placed.
        Point corner;
        MakePoint(corner, PixelToTileX(viewOrigin_.x), PixelToTileY(viewOrigin_.y));
        if (const UserObject* user = UserObject::Instance()) {
            Point tile, anchor;
            user->GetTile(tile);
            user->GetViewOffset(anchor);
            MakePoint(corner, tile.x - anchor.x - 1, tile.y - anchor.y - 1);
        }
        // Every block is painted afresh at the next frame.
        if (ground_)
            ground_->SetMap(map_.get());
        else
            ground_ = std::make_unique<MapStaticImage>(map_.get(), kViewTilesX, kViewTilesY, this);
        ground_->SetOrigin(corner.x, corner.y);
    }
    Send(new CRefreshPacket());
}

void MapPane::GetMapName(char16_t* out) const {
    if (map_) {
        map_->GetName(out);
    } else {
        out[0] = 0;
    }
    out[MapData::kMaxName] = 0;
}

void MapPane::SetMapNameDialog(Pane* dialog) {
    Pane* shown = mapNameDialog_.Get();
    if (dialog == shown) return;
    if (shown) shown->Close();
    mapNameDialog_ = dialog;
}

void MapPane::ClearMapNameDialog(const Pane* dialog) {
    // A closed banner is deleted later, when its successor may already be remembered.
    if (dialog == mapNameDialog_.Get()) mapNameDialog_.Reset();
}

bool MapPane::IsMarkedCell(int32_t x, int32_t y) const { return map_ && map_->IsMarked(x, y); }

void MapPane::StopHeldWalk() {
    if (PaneMan* panes = PaneMan::Instance())
        panes->KillTimer(this, static_cast<int32_t>(kHeldWalkTimer), false, 0, false, 0);
}
