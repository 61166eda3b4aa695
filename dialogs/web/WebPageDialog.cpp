/*
 * Puts a page view inside a modal dialog and ties their closing together. The base constructor
 * registers the dialog and attaches it to the view before a derived constructor or a server answer
 * gives the view an address. The view replies later, from a timer, with a close request that
 * arrives in OnNotify; the close-all key takes the same way out through DetachAndClose.
 */
#include "dialogs/web/WebPageDialog.h"

#include <string>
#include <utility>

#include "app/ActionTable.h"
#include "app/Event.h"
#include "app/Message.h"
#include "app/UITrace.h"
#include "app/UserProfile.h"
#include "dialogs/web/BrowserControlPane.h"
#include "graphics/Screen.h"
#include "net/packets/CWebBoardPacket.h"
#include "net/packets/SWebBoardPacket.h"
#include "platform/Process.h"
#include "platform/Text.h"

DEFINE_CLASS_RECORD(WebPageDialog, ModalDialogPane)

WebPageDialog::WebPageDialog(const Rect& place, const char* traceName) {
    // The view's rectangle is relative to the dialog and ordered top, left, bottom, right: a place
    // of {71, 0, 530, 759} gives {0, 0, 459, 759}.
    const Rect whole{0, 0, place.bottom - place.top, place.right - place.left};
    browser_ = new BrowserControlPane(&whole);
    AddControl(browser_);
    Register(&place, nullptr, nullptr, kLayer);
    browser_->Attach(this, BrowserControlPane::kCloseRequest);
    UITrace::Record(std::string("web ") + traceName);
}

WebPageDialog::~WebPageDialog() {
    // After DetachAndClose this is the second detach; a dialog deleted without it detaches here
    // for the first time.
    browser_->Detach(this, BrowserControlPane::kCloseRequest);
    if (IsRegistered()) Unregister();
    UITrace::Record("web dialog gone");
}

void WebPageDialog::DetachAndClose() {
    browser_->Detach(this, BrowserControlPane::kCloseRequest);
    Close();
}

void WebPageDialog::OnNotify(SubjectObserver* subject, Message* message) {
    if (subject == browser_ && message && message->code == BrowserControlPane::kCloseRequest) {
        // The dialog also hears its control for every code: a closed dialog closes once.
        if (Pane::IsRegistered()) DetachAndClose();
        return;
    }
    ModalDialogPane::OnNotify(subject, message);
}

bool WebPageDialog::OnKeyEvent(Event* event) {
    const UserProfile* profile = UserProfile::Instance();
    // The key counts as handled even when the dialog is already unregistered; without a profile it
    // goes to the base like other keys.
    if (profile && profile->IsKeyOfAction(static_cast<int32_t>(profile->autoChat), kActionCloseAllDialog, event)) {
        if (Pane::IsRegistered()) DetachAndClose();
        return true;
    }
    return ModalDialogPane::OnKeyEvent(event);
}

DEFINE_CLASS_RECORD(BoardDialog, WebPageDialog)
DEFINE_CLASS_RECORD(HelpDialog, WebPageDialog)
DEFINE_CLASS_RECORD(WorldMapDialog, WebPageDialog)

namespace {

BoardDialog::PacketSender g_boardSender;

// The board and the help: the left edge, around the middle of the screen's height.
Rect LeftPlace(int32_t width, int32_t height) {
    // 229 is half of the 459 pixel height: on a screen 600 high the top is 300 - 229 = 71 and the
    // bottom 530.
    const int32_t top = Screen::CurrentHeight() / 2 - 229;
    return Rect{top, 0, top + height, width};
}

Rect CentredPlace(int32_t width, int32_t height) {
    // 210 and 292 are the halves of the map dialog's 421 by 584, so another size would sit off
    // centre. At 800 by 600 the corner is top 90, left 108.
    const int32_t top = Screen::CurrentHeight() / 2 - 210;
    const int32_t left = Screen::CurrentWidth() / 2 - 292;
    return Rect{top, left, top + height, left + width};
}

}  // namespace

BoardDialog::BoardDialog() : WebPageDialog(LeftPlace(kWidth, kHeight), "board") {
    auto* request = new CWebBoardPacket();
    request->value = 0;
    if (g_boardSender) {
        // The replaced sender only borrows the packet, which is deleted right after the call: the
        // function must not keep or delete it.
        g_boardSender(request);
        delete request;
    } else {
        request->Send();
    }
}

void BoardDialog::SetPacketSender(PacketSender sender) { g_boardSender = std::move(sender); }

bool BoardDialog::OnPacketEvent(Event* event) {
    const auto* answer = dynamic_cast<const SWebBoardPacket*>(event->packet.get());
    if (!answer || answer->result != 0) return false;
    // The base goes first, because Navigate compares the page with the base set at that moment.
    Browser()->SetBaseURL(answer->base.c_str());
    Browser()->Navigate(answer->page.c_str());
    return true;
}

HelpDialog::HelpDialog() : WebPageDialog(LeftPlace(kWidth, kHeight), "help") {
    Browser()->NavigateLocalPage(BrowserControlPane::ProgramFolder(), kPage);
}

std::u16string WorldMapDialog::PageName(int32_t mapNumber) {
    char16_t name[32];
    // Padded to five digits: map 42 gives "world\00042.html".
    platform::FormatTo(name, 32, u"world\\%05d.html", mapNumber);
    return name;
}

WorldMapDialog* WorldMapDialog::Open(int32_t mapNumber) {
    const std::u16string page = PageName(mapNumber);
    // Asked before construction, since the constructor already registers the dialog and would show
    // it for a map without a page.
    if (platform::LocalPageAddress(BrowserControlPane::ProgramFolder(), page).empty()) return nullptr;
    return new WorldMapDialog(mapNumber, page);
}

WorldMapDialog::WorldMapDialog(int32_t mapNumber, const std::u16string& page)
    : WebPageDialog(CentredPlace(kWidth, kHeight), ("map " + std::to_string(mapNumber)).c_str()) {
    Browser()->NavigateLocalPage(BrowserControlPane::ProgramFolder(), page);
}
