// The map screen's message switch and its small rows: the status, the end of an action, sounds,
// the hour, scripts, the personal shop's opening and the protector; and the action request
// state that the end-of-action row and the character library reset.
#include "app/Event.h"
#include "frontend/ScriptHook.h"
#include "graphics/SoundManager.h"
#include "net/PacketTable.h"
#include "net/packets/SAddActionPacket.h"
#include "net/packets/SBackPackPacket.h"
#include "net/packets/SBlockClientPacket.h"
#include "net/packets/SBrowserPacket.h"
#include "net/packets/SManufacturePacket.h"
#include "net/packets/SMessagePacket.h"
#include "net/packets/SMetaDataPacket.h"
#include "net/packets/SAddEquipmentPacket.h"
#include "net/packets/SAddInventoryPacket.h"
#include "net/packets/SRemoveActionPacket.h"
#include "net/packets/SRemoveEquipmentPacket.h"
#include "net/packets/SRemoveInventoryPacket.h"
#include "net/packets/SChangeDirectionPacket.h"
#include "net/packets/SCancelCastSpellPacket.h"
#include "net/packets/SChangeHourPacket.h"
#include "net/packets/SDamageEffectPacket.h"
#include "net/packets/SDieObjectsPacket.h"
#include "net/packets/SEffectPacket.h"
#include "net/packets/SMotionPacket.h"
#include "net/packets/SDrawObjectsPacket.h"
#include "net/packets/SFieldMapPacket.h"
#include "net/packets/SMapCRCPacket.h"
#include "net/packets/SMapSizePacket.h"
#include "net/packets/SMoveHumanAckPacket.h"
#include "net/packets/SMoveObjectPacket.h"
#include "net/packets/SMovePacket.h"
#include "net/packets/SMovePathPacket.h"
#include "net/packets/SPlaySoundPacket.h"
#include "net/packets/SProtectorPacket.h"
#include "net/packets/SPutHumanObjectPacket.h"
#include "net/packets/SRemoveObjectsPacket.h"
#include "net/packets/SSayPacket.h"
#include "net/packets/SScriptPacket.h"
#include "net/packets/SStatusPacket.h"
#include "net/packets/STradePacket.h"
#include "net/packets/STransferServerPacket.h"
#include "net/packets/SUseActionEndPacket.h"
#include "net/packets/SUserAppearancePacket.h"
#include "net/packets/SUserPositionPacket.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/DialogPane.h"
#include "ui/dialogs/SkinMan.h"
#include "world/MapPane.h"
#include "world/Status.h"
#include "world/TradeLink.h"
#include "world/UserObject.h"

namespace {

constexpr uint8_t kProtectorShow = 0;
constexpr uint8_t kProtectorHide = 2;

}  // namespace

bool MapPane::OnPacketEvent(Event* event) {
    static const PacketTable<MapPane> table =
        PacketTable<MapPane>()
            .On(&MapPane::OnTransferServer)
            .On(&MapPane::OnUserPosition)
            .On(&MapPane::OnUserAppearance)
            .On(&MapPane::OnMove)
            .On(&MapPane::OnMoveHumanAck)
            .On(&MapPane::OnDrawObjects)
            .On(&MapPane::OnMoveObject)
            .On(&MapPane::OnSay)
            .On(&MapPane::OnRemoveObject)
            .On(&MapPane::OnChangeDirection)
            .On(&MapPane::OnPutHuman)
            .On(&MapPane::OnMovePath)
            .On(&MapPane::OnDamage)
            .On(&MapPane::OnMotion)
            .On(&MapPane::OnEffect)
            .On(&MapPane::OnCancelCast)
            .On(&MapPane::OnDie)
            .On(&MapPane::OnStatus)
            .On(&MapPane::OnUseActionEnd)
            .On(&MapPane::OnMapCRC)
            .On(static_cast<void (MapPane::*)(const SMapSizePacket&)>(&MapPane::LoadMap))
            .On(&MapPane::OnSound)
            .On(&MapPane::OnHour)
            .On(SScriptPacket::kType, &ScriptHook::HandOver)
            .On(&MapPane::OnTradeOpen)
            .On(&MapPane::OnProtector)
            .On(&MapPane::OnFieldMap)
            .On(&MapPane::OnAddInventory)
            .On(&MapPane::OnRemoveInventory)
            .On(&MapPane::OnAddEquipment)
            .On(&MapPane::OnRemoveEquipment)
            .On(&MapPane::OnAddAction)
            .On(&MapPane::OnRemoveAction)
            .On(&MapPane::OnMessage)
            .On(&MapPane::OnBlockClient)
            .On(&MapPane::OnMetaData)
            .On(&MapPane::OnManufacture)
            .On(&MapPane::OnBrowser)
            .On(&MapPane::OnBackPack);
    if (!event) return false;
    // Only a reconnect puts the socket in raw mode: its greeting.
    if (OnRawGreeting(event)) return true;
    return table.Dispatch(*this, *event);
}

void MapPane::OnStatus(const SStatusPacket& packet) {
    Status* status = Status::Instance();
    if (!status) return;
    status->Update(packet);
    UserObject* user = UserObject::Instance();
    if (!user || !packet.Has(SStatusPacket::kMaxima)) return;
    user->SetStatusByteA(static_cast<uint8_t>(status->signedValueK));
    user->SetStatusByteB(status->abilities[4]);
}

// An answer before the character exists has nothing to move.
bool MapPane::OnMove(const SMovePacket& packet) {
    UserObject* user = UserObject::Instance();
    return !user || user->OnMovePacket(packet);
}

void MapPane::OnUseActionEnd(const SUseActionEndPacket&) {
    if (actionState_ == 1) SetActionState(0);
}

void MapPane::OnSound(const SPlaySoundPacket& packet) {
    SoundManager* sound = SoundManager::Instance();
    if (!sound) return;
    if (packet.kind == 1)
        sound->PlayMusic(packet.sound);
    else if (packet.sound != 0)
        sound->PlayEffect(packet.sound);
}

void MapPane::OnHour(const SChangeHourPacket& packet) { SetGameTime(packet.hour, packet.minute); }

// The goods of a shop the player asked to visit: while the shop dialog is hidden it shows them in
// its visiting mode, beside the inventory the bought goods go into. The shop dialog has taken the
// goods already (it sees the message first); its other sub-types are its own.
void MapPane::OnTradeOpen(const STradePacket& packet) {
    SkinMan* skins = SkinMan::Instance();
    if (packet.subType != STradePacket::kList || !skins || skins->IsDialogVisible(kShopDialog)) return;
    TradeLink::Get().SetTradeMode(kShopVisitMode);
    if (!skins->IsDialogVisible(kInventoryDialog))
        if (DialogPane* strip = skins->GetDialog(kRightIconStrip)) strip->OnCommand(kOpenInventoryCommand, 0);
    skins->ShowDialog(kShopDialog, true);
}

void MapPane::OnProtector(const SProtectorPacket& packet) {
    SkinMan* skins = SkinMan::Instance();
    if (!skins) return;
    if (packet.subType == kProtectorShow) skins->ShowDialog(kProtectorDialog, true);
    if (packet.subType == kProtectorHide) skins->ShowDialog(kProtectorDialog, false);
}

// ---- Action request state ---------------------------------------------------------------

void MapPane::SetActionState(uint8_t state) {
    actionState_ = state;
    PaneMan* panes = PaneMan::Instance();
    // "Answered" only changes the state; a new wait starts its time afresh.
    if (!panes || (state != 0 && state != 1)) return;
    panes->KillTimer(this, static_cast<int32_t>(kActionTimer), false, 0, false, 0);
    if (state == 0) return;
    const Status* status = Status::Instance();
    panes->SetTimer(this, kActionTimer, status && status->quickAnswer != 0 ? kActionQuickMs : kActionSlowMs, 0, 0);
}
