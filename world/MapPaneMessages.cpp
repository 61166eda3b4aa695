// The map screen's system messages and service rows: the server's alerts (the one-second one
// with its timer), the holds and confusion of the player's character, the metadata cache, the
// item manufacture window, the back packs' windows and the end of the game with the offer of a
// web page.
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "app/Application.h"
#include "app/Event.h"
#include "app/Geometry.h"
#include "frontend/LoadingDialog.h"
#include "frontend/ServerSession.h"
#include "graphics/InventoryEntry.h"
#include "graphics/ItemsLink.h"
#include "graphics/Screen.h"
#include "net/packets/SBackPackPacket.h"
#include "net/packets/SBlockClientPacket.h"
#include "net/packets/SBrowserPacket.h"
#include "net/packets/SManufacturePacket.h"
#include "net/packets/SMessagePacket.h"
#include "net/packets/SMetaDataPacket.h"
#include "ui/core/MessageTypes.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/AlertPane.h"
#include "ui/dialogs/PaneAnswer.h"
#include "ui/dialogs/SkinMan.h"
#include "world/MapPane.h"
#include "world/TradeLink.h"
#include "world/UserObject.h"

namespace {

constexpr uint8_t kOneSecondMessage = 17;
constexpr uint8_t kHoldBlock = 5;
constexpr uint8_t kConfusionBlock = 6;
constexpr uint8_t kExitOffer = 1;
constexpr uint8_t kManufactureOpen = 0;
// A back pack's window that opens this near an edge of the screen is moved onto it.
constexpr int32_t kSnapX = 20;
constexpr int32_t kSnapY = 15;

// The position (left or top) that puts [low, high) onto [0, size): flush with an edge it lies
// within `snap` pixels of, the left (top) edge first.
int32_t Snapped(int32_t low, int32_t high, int32_t size, int32_t snap) {
    if (low < snap) return 0;
    if (high > size - snap) return size - (high - low);
    return low;
}

}  // namespace

bool MapPane::OnMessage(const SMessagePacket& packet) {
    if (!MessageTypes::IsFilteredType(packet.kind)) return false;
    std::u16string text = packet.text.substr(0, SMessagePacket::kMaxText);
    TabsToLineBreaks(text.data());
    if (packet.kind != kOneSecondMessage) {
        serverAlerts_.Show(std::move(text));
        return true;
    }
    PaneMan* panes = PaneMan::Instance();
    if (AlertPane* shown = messageAlert_.Get()) {
        if (panes) panes->KillTimer(this, static_cast<int32_t>(kMessageAlertTimer), false, 0, false, 0);
        shown->Close();
    }
    if (const LoadingDialog* loading = LoadingDialog::Instance(); loading && loading->IsShown())
        LoadingDialog::ShowLoading(false);
    messageAlert_ = new AlertPane(text.c_str(), nullptr, -1, -1, nullptr);
    if (panes) panes->SetTimer(this, kMessageAlertTimer, kMessageAlertMs, 0, 0);
    return true;
}

void MapPane::EndMessageAlert() {
    if (PaneMan* panes = PaneMan::Instance())
        panes->KillTimer(this, static_cast<int32_t>(kMessageAlertTimer), false, 0, false, 0);
    if (AlertPane* alert = messageAlert_.Get()) alert->Close();
    messageAlert_ = nullptr;
    if (closeDeferred_) {
        closeDeferred_ = false;
        Event closed(EventKind::ServerClosed);
        if (PaneMan* panes = PaneMan::Instance()) panes->HandleEvent(&closed);
    }
    // The failed hand-over's own alert would have ended the program the same way.
    if (quitAfterAlert_)
        if (Application* app = Application::Instance()) app->RequestQuit();
}

void MapPane::OnBlockClient(const SBlockClientPacket& packet) {
    UserObject* user = UserObject::Instance();
    if (!user) return;
    const bool apply = packet.Applies();
    if (packet.block == kHoldBlock) {
        user->StopWalking();
        user->SetBlockFlags(UserObject::kHeld, apply);
        return;
    }
    if (packet.block != kConfusionBlock) return;
    SkinMan* skins = SkinMan::Instance();
    if (apply) {
        if (skins) {
            skins->CloseSideDialogs();
            skins->SetControlsDisabled(1);
        }
        user->SetBlockFlags(UserObject::kHeld | UserObject::kConfused, true);
        user->StartWandering();
        return;
    }
    if (skins) skins->SetControlsDisabled(0);
    user->SetBlockFlags(UserObject::kHeld | UserObject::kConfused, false);
    user->StopWalking();
}

void MapPane::OnMetaData(SMetaDataPacket& packet) { metaData_.OnMetaData(packet, nullptr); }

void MapPane::OnManufacture(const SManufacturePacket& packet) {
    if (packet.subType != kManufactureOpen) return;
    TradeLink& dialogs = TradeLink::Get();
    if (dialogs.HasManufactureDialog())
        dialogs.CloseManufactureDialog();
    else
        dialogs.OpenManufactureDialog(packet.first, packet.second);
}

void MapPane::OnBackPack(const SBackPackPacket& packet) {
    ItemsLink& dialogs = ItemsLink::Get();
    Pane* window = dialogs.FindBackPackDialog(packet.slot);
    if (!window) return;
    switch (packet.subType) {
    case SBackPackPacket::kOpen: {
        Rect r;
        window->GetParentRect(&r);
        const int32_t width = r.right - r.left, height = r.bottom - r.top;
        const int32_t left = Snapped(r.left, r.right, Screen::CurrentWidth(), kSnapX);
        const int32_t top = Snapped(r.top, r.bottom, Screen::CurrentHeight(), kSnapY);
        const Rect moved{top, left, top + height, left + width};
        window->SetPosition(&moved);
        dialogs.OpenBackPack(packet.slot);
        return;
    }
    case SBackPackPacket::kFill: {
        const std::u16string help = HelpText(packet.helpText, HelpIndex(packet.value));
        const packetparts::ItemCount& count = packet.count;
        const Color tint{packet.colour.red, packet.colour.green, packet.colour.blue, 255};
        auto entry = std::make_unique<InventoryEntry>(
            packet.icon, packet.name.c_str(), help.c_str(), count.kind, packet.a,
            count.kind == InventoryEntry::kStack ? count.count : 1,
            count.kind == InventoryEntry::kSingle ? count.value : 0, packet.colourType, packet.value, tint, 0, u"");
        dialogs.SetBackPackItem(packet.slot, packet.cell, std::move(entry));
        return;
    }
    case SBackPackPacket::kEmpty:
        dialogs.RemoveBackPackItem(packet.slot, packet.cell);
        return;
    default:
        return;
    }
}

void MapPane::OnBrowser(const SBrowserPacket& packet) {
    if (packet.subType != kExitOffer) return;
    // Neither the window's close box nor the server's closing tears the world down under the
    // offer: its answer ends the program.
    exitFlag_ = 1;
    disconnectExpected_ = true;
    exitPage_ = packet.first;
    new AlertPane(packet.second.c_str(), nullptr, 0, 1, new PaneAnswer<MapPane>(this, &MapPane::OnExitAnswer));
}

void MapPane::OnExitAnswer(uint32_t answer) {
    // Only a web address goes to the system's opener, as one argument.
    if (answer != 0) ServerSession::OpenServerAddress(exitPage_);
    if (Application* app = Application::Instance()) app->RequestQuit();
}
