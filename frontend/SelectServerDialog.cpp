/*
 * Finds a login server that answers, connects to it, and lets the player pick a game server from
 * the list it leads to. Timers and packets drive the dialog: a find timer polls the pinger, raw
 * bytes are scanned for the greeting, and the version check leads through the metadata refresh to
 * a list that is either stored already or requested. One pinger serves both rounds, first the
 * configured login servers and then the listed game servers, and pingingLoginServers_ tells which
 * round runs. stage_ follows the connection and, with the selection and choiceSent_, decides
 * whether Connect is enabled.
 */
#include "frontend/SelectServerDialog.h"

#include <mutex>
#include <vector>

#include "app/UITrace.h"
#include "app/Application.h"
#include "app/Event.h"
#include "app/FunctionObject.h"
#include "app/LanguageMan.h"
#include "app/Message.h"
#include "app/RegistryConfig.h"
#include "frontend/FrontConnection.h"
#include "frontend/ScriptHook.h"
#include "frontend/StipulationDialog.h"
#include "graphics/Canvas.h"
#include "graphics/FontImageLib.h"
#include "graphics/ImageLib.h"
#include "graphics/YPFState.h"
#include "net/packets/CMultiServerPacket.h"
#include "net/packets/SBadGuyPacket.h"
#include "net/packets/SMetaDataPacket.h"
#include "net/packets/SMultiServerPacket.h"
#include "net/packets/SScriptPacket.h"
#include "net/packets/SStipulationPacket.h"
#include "net/packets/STransferServerPacket.h"
#include "net/packets/SVersionCheckPacket.h"
#include "platform/KVA.h"
#include "platform/UniAPI.h"
#include "ui/AlertPane.h"
#include "ui/Holder.h"
#include "ui/ImageControlPane.h"
#include "ui/PaneMan.h"
#include "ui/ScrollableControlPane.h"
#include "ui/SkinMan.h"

DEFINE_CLASS_RECORD(SelectServerDialog, ModalDialogPane)
DEFINE_CLASS_RECORD(CustomButtonControlPane, ButtonControlPane)

namespace {

// The hover animations: first timer code and step count of each.
constexpr uint32_t kHoverFirstCode[3] = {'SSp1', 'SSap', 'SShs'};
// Animation k owns kHoverSteps[k] consecutive timer codes counted up from its first code, so these
// ranges must not overlap each other or the dialog's other timers.
constexpr int32_t kHoverSteps[3] = {27, 22, 21};
constexpr uint32_t kHoverStepMs = 60;
constexpr uint32_t kAgentCallbackMessage = 0x405;

// Guards both static hooks below, the echo call and the terms step.
std::mutex g_echoMutex;
MultiConnector::EchoCall g_echo;
SelectServerDialog::TermsStep g_termsStep;

// Returns a copy made under the lock, so the caller uses it without holding the mutex.
MultiConnector::EchoCall CurrentEcho() {
    std::lock_guard<std::mutex> hold(g_echoMutex);
    return g_echo;
}

// Without a language manager the text is empty rather than null, so callers can pass it straight
// on.
const char16_t* LanguageString(int number) {
    const LanguageMan* language = LanguageMan::Instance();
    return language ? language->GetString(number) : u"";
}

// Falls back to 1 without a language manager, which keeps the control for language 0 hidden in
// Build.
int LanguageIndex() {
    const LanguageMan* language = LanguageMan::Instance();
    return language ? language->GetLanguage() : 1;
}

void Quit() {
    if (Application* app = Application::Instance()) app->RequestQuit();
}

PaneMan* Panes() { return PaneMan::Instance(); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// ServerListPane

ServerListPane::ServerListPane(int32_t width)
    : ListPane<ServerListData>(width / kColumns, kRowHeight, 0, 0, kColumns),
      marker_(std::make_unique<YPFState>(0, 23, 0, 0)) {}

ServerListPane::~ServerListPane() = default;

// Keeps the pointer, not a copy: the list must live until the next SetList. Rows follow the order
// of GetIds, which StartPinger uses too, and MarkReachable relies on that match. Null leaves the
// pane empty.
void ServerListPane::SetList(const MultiServerInfo* list, uint8_t lastId) {
    list_ = list;
    RemoveAll();
    if (!list) return;
    std::vector<uint8_t> ids;
    list->GetIds(ids);
    int32_t chosen = -1;
    for (uint8_t id : ids) {
        // The count before AddRow is the index the new row will get; the first match wins if an id
        // comes twice.
        if (chosen < 0 && id == lastId) chosen = GetCount();
        AddRow(ServerListData{id, 0});
    }
    if (chosen >= 0) Select(chosen);
}

// Works out the row an arrow key leads to from selection s among n rows, or -1 when the selection
// should stay.
int32_t ServerListPane::ArrowTarget(uint8_t key, int32_t s, int32_t n) {
    if (n <= 0) return -1;
    // With nothing selected, Up enters at the last row and the other arrows at the first.
    if (s < 0 || s >= n) {
        switch (key) {
        case kDown:
        case kLeft:
        case kRight:
            return 0;
        case kUp:
            return n - 1;
        default:
            return -1;
        }
    }
    const int32_t c = s % kColumns;
    switch (key) {
    case kDown:
        // Past the bottom, Down wraps to the top row of the same column. With two columns and n =
        // 5, row 1 goes to 3, and 3 goes back to 1 because 5 is out of range.
        return s + kColumns < n ? s + kColumns : c;
    case kUp:
        return s - kColumns >= 0 ? s - kColumns : n - c - 1;
    case kLeft:
    case kRight:
        // Left and Right do the same: from the first column one cell on, from another column one
        // cell back. A first-column cell that ends the list has no neighbour, so the selection
        // stays.
        if (c == 0) return s + 1 < n ? s + 1 : -1;
        return s - 1;
    default:
        return -1;
    }
}

bool ServerListPane::OnMouseEvent(Event* event) {
    // A move over the list starts hover animations 0 and 1 and ends here; the base list pane does
    // not see it. StartHover itself ignores repeats while an animation is playing or not armed.
    if (event->kind == EventKind::MouseMove) {
        if (auto* dialog = static_cast<SelectServerDialog*>(SkinMan::Instance()
                                                                ? SkinMan::Instance()->GetDialog(SelectServerDialog::kKind)
                                                                : nullptr)) {
            dialog->StartHover(0);
            dialog->StartHover(1);
        }
        return true;
    }
    return ListPane<ServerListData>::OnMouseEvent(event);
}

bool ServerListPane::OnKeyEvent(Event* event) {
    if (event->kind != EventKind::KeyDown || !list_) return false;
    const int32_t target = ArrowTarget(event->key, GetSelected(), GetCount());
    if (target >= 0) Select(target);
    // Never consumed: Enter still presses the default button.
    return false;
}

// Activating a row takes the same path as the Connect command, but only for a row MarkReachable
// has marked; SendChoice then makes its own checks.
void ServerListPane::OnItemActivated() {
    const int32_t s = GetSelected();
    if (s < 0 || s >= GetCount() || !GetRow(s).reachable) return;
    if (SkinMan* skins = SkinMan::Instance()) {
        if (DialogPane* dialog = skins->GetDialog(SelectServerDialog::kKind)) dialog->OnCommand(SelectServerDialog::kConnect, 0);
    }
}

void ServerListPane::DrawCell(int32_t index, const ServerListData& row, const Rect& cell) {
    Canvas* canvas = Canvas::GetCurrent();
    if (!canvas) return;
    // The marker is drawn before the name so that the text lies on top of it.
    if (index == GetSelected() && marker_) {
        if (ImageLib* images = ImageLib::Instance()) {
            YPFDrawInfo info;
            marker_->GetDrawInfo(info);
            canvas->SetDrawMode(0);
            images->DrawState(YPFObject(0, 23, 0), info, cell.top, cell.left);
        }
    }
    // A row holds just the id; the name is looked up at each draw, and an id missing from the list
    // leaves the cell without text.
    const ServerInfo* info = list_ ? list_->Find(row.id) : nullptr;
    FontImageLib* fonts = FontImageLib::Instance();
    // Every name in white: the first cell of a frame would otherwise take whatever colour the
    // canvas was left in.
    canvas->SetColor(Color{255, 255, 255, 255});
    if (info && fonts) {
        // Puts the baseline half a line below the middle of the cell: top 40, bottom 60 and line
        // height 12 give 50 + 6 = 56. Points here take the vertical value first.
        const int32_t baseline = (cell.top + cell.bottom) / 2 + fonts->GetLineHeight() / 2;
        fonts->DrawText(info->name.c_str(), Point{baseline, cell.left + 45}, -1);
    }
}

// ---------------------------------------------------------------------------------------------
// CustomButtonControlPane

CustomButtonControlPane::CustomButtonControlPane(const YPFObject* image, const Rect* rect)
    : ButtonControlPane(image, rect) {}

// Starts the hover animation chosen by SetHoverId, then lets the button handle the event as usual,
// moves included.
bool CustomButtonControlPane::OnMouseEvent(Event* event) {
    if (event->kind == EventKind::MouseMove) {
        if (SkinMan* skins = SkinMan::Instance()) {
            if (auto* dialog = static_cast<SelectServerDialog*>(skins->GetDialog(SelectServerDialog::kKind)))
                dialog->StartHover(hoverId_);
        }
    }
    return ButtonControlPane::OnMouseEvent(event);
}

// ---------------------------------------------------------------------------------------------
// SelectServerDialog

SelectServerDialog::SelectServerDialog() : SelectServerDialog(std::u16string()) {}

SelectServerDialog::SelectServerDialog(std::u16string listFolder) : session_(std::move(listFolder)) { Build(); }

// Timers and the list pane's notifications refer to this dialog, so both are cut off before its
// members go.
SelectServerDialog::~SelectServerDialog() {
    if (PaneMan* panes = Panes()) panes->KillTimer(this, -1, false, 0, false, 0);
    if (listPane_) listPane_->Detach(this, listpane::kSelected);
    pinger_.reset();
    list_.reset();
}

// Takes effect at the next StartPinger, which reads the call anew; a pinger already running is not
// replaced.
void SelectServerDialog::SetEcho(MultiConnector::EchoCall echo) {
    std::lock_guard<std::mutex> hold(g_echoMutex);
    g_echo = std::move(echo);
}

// Shares the echo mutex. An empty step brings back the built-in StipulationDialog.
void SelectServerDialog::SetTermsStep(TermsStep step) {
    std::lock_guard<std::mutex> hold(g_echoMutex);
    g_termsStep = std::move(step);
}

// Creates the holder and the skin's controls, swaps in the custom button and the list pane, then
// starts the search for a login server.
void SelectServerDialog::Build() {
    SkinMan* skins = SkinMan::Instance();
    if (skins) {
        if (Holder* holder = skins->CreateHolder(kHolder, 1)) {
            Rect r;
            holder->GetRect(&r);
            holder->Register(&r, nullptr, nullptr, 2);
        }
        // Custom records play the short looping animation.
        const SkinMan::CustomControlMaker custom = [](SkinCustomControl* made) {
            // Static, so the object whose address SetAnimation receives outlives this call.
            static const YPFObject kLoop(0, 19, 0);
            auto* image = new ImageControlPane(nullptr, &made->rect, 1);
            image->SetAnimation(&kLoop, new YPFState(0, 19, 0, 0));
            made->control = image;
        };
        skins->BuildDialog(kKind, this, &custom, nullptr);
    }
    // With fewer controls the wiring is skipped and no list pane is made, which is why other
    // methods check listPane_ before using it.
    if (GetControlCount() >= 8) {
        // Skin control 0 is replaced by a button with the same picture, rectangle and tooltip that
        // also starts hover animation 2. The old control is read before it is unregistered.
        ControlPane* skinButton = GetControl(0);
        Rect r;
        skinButton->GetParentRect(&r);
        YPFObject image;
        if (skinButton->IsKindOf(&ButtonControlPane::classRecord))
            static_cast<ButtonControlPane*>(skinButton)->GetImage(&image);
        auto* button = new CustomButtonControlPane(&image, &r);
        AddControl(button);
        button->SetToolTip(skinButton->GetToolTipText());
        skinButton->Unregister();
        button->Disable();
        button->SetHoverId(2);
        SetFocusControl(kListHost);
        SetDefaultButton(kConnect);
        // The list pane takes its width from the host, and the dialog attaches to it so that a
        // selection reaches OnNotify.
        if (auto* host = dynamic_cast<ScrollableControlPane*>(GetControl(kListHost))) {
            Rect hostRect;
            host->GetRect(&hostRect);
            listPane_ = new ServerListPane(hostRect.Width());
            listPane_->Attach(this, listpane::kSelected);
            host->SetPane(listPane_);
        }
        // Controls 3 to 5 are the pictures of hover animations 0 to 2 and stay hidden until
        // StartHover shows them.
        for (int32_t i = 3; i <= 5; ++i) ShowControl(i, false);
        ShowControl(kLanguageZeroOnly, LanguageIndex() == 0);
    }
    StartPinger(nullptr);
    ShowControl(kBusy, true);
    // The find timer is set again by FindAndConnect while no server has answered; the give-up
    // timer is set once here and is killed when the greeting arrives.
    if (PaneMan* panes = Panes()) {
        panes->SetTimer(this, kFindTimer, kFindMs, 0, 0);
        panes->SetTimer(this, kGiveUpTimer, kGiveUpMs, 0, 0);
    }
}

// An index at or beyond the control count is ignored, so callers need not check whether the skin
// supplied that control.
void SelectServerDialog::ShowControl(int32_t index, bool show) {
    if (ControlPane* control = index < GetControlCount() ? GetControl(index) : nullptr) control->Show(show);
}

// Null: the configured login servers; else the game servers of the list.
void SelectServerDialog::StartPinger(const MultiServerInfo* list) {
    // Both vectors keep the order of their source: the pinger's index i means configured server i
    // in FindAndConnect and list row i in MarkReachable.
    std::vector<uint32_t> addresses;
    std::vector<uint16_t> ports;
    if (list) {
        std::vector<uint8_t> ids;
        list->GetIds(ids);
        for (uint8_t id : ids) {
            const ServerInfo* info = list->Find(id);
            addresses.push_back(info->address);
            ports.push_back(info->port);
        }
    } else if (const Config* config = Config::Instance()) {
        for (const ServerEntry& entry : config->GetServers()) {
            addresses.push_back(FrontConnection::AddressOf(entry));
            ports.push_back(entry.port);
        }
    }
    // Destroys the old pinger before the new one is built; assignment alone would let both exist
    // for a moment.
    pinger_.reset();
    pinger_ = std::make_unique<MultiConnector>(addresses.size(), addresses.data(), ports.data(), CurrentEcho());
    pinger_->Start();
    pingingLoginServers_ = list == nullptr;
}

void SelectServerDialog::OnTimer(uint32_t id, uint32_t a, uint32_t b) {
    if (id == kFindTimer) {
        FindAndConnect();
        return;
    }
    if (id == kGiveUpTimer) {
        ShowGiveUp();
        return;
    }
    if (id == kPingTimer) {
        MarkReachable();
        return;
    }
    for (int32_t k = 0; k < 3; ++k) {
        // The distance from the first code is the frame number. For animation 0, with 27 steps,
        // the first code gives step 0 and the first code plus 26 gives the last step.
        if (id < kHoverFirstCode[k] || id >= kHoverFirstCode[k] + static_cast<uint32_t>(kHoverSteps[k])) continue;
        const int32_t step = static_cast<int32_t>(id - kHoverFirstCode[k]);
        if (auto* image = dynamic_cast<ImageControlPane*>(3 + k < GetControlCount() ? GetControl(3 + k) : nullptr)) {
            // A picture with fewer frames than steps keeps its last frame until the final step
            // hides it.
            if (step < image->GetFrameCount()) image->SetFrame(static_cast<int16_t>(step));
            if (step == kHoverSteps[k] - 1) image->Show(false);
        }
        // Cleared even when the picture control is missing, otherwise this animation could not be
        // armed again.
        if (step == kHoverSteps[k] - 1) hoverPlaying_[k] = 0;
        return;
    }
    ModalDialogPane::OnTimer(id, a, b);
}

void SelectServerDialog::FindAndConnect() {
    uint32_t address = 0;
    uint16_t port = 0;
    // An answer counts only in the login-server round; otherwise the index stays -1 and the timer
    // is set for another look.
    const int index = pinger_ && pingingLoginServers_ ? pinger_->Best(&address, &port) : -1;
    if (index < 0) {
        if (PaneMan* panes = Panes()) panes->SetTimer(this, kFindTimer, kFindMs, 0, 0);
        return;
    }
    // Best's index refers to the configured servers in the order StartPinger read them, so the
    // bounds are checked again before use.
    const Config* config = Config::Instance();
    if (!config || static_cast<size_t>(index) >= config->GetServers().size()) return;
    const ServerEntry& entry = config->GetServers()[static_cast<size_t>(index)];
    // On success the scanner starts afresh, so progress from an earlier connection cannot count
    // towards this greeting. On failure the alert's answer quits the program.
    if (FrontConnection::OpenGreeted(FrontConnection::AddressOf(entry), entry.port)) {
        scanner_.Reset();
        stage_ = kWaitEscape;
        return;
    }
    ShowControl(kBusy, false);
    new AlertPane(LanguageString(6), nullptr, 1, -1,
                  new PlainMemberFunctionObject<SelectServerDialog>(this, &SelectServerDialog::OnFatalAnswer));
}

// Reached when no greeting has come within kGiveUpMs of Build; it ends like a failed connection,
// with an alert whose answer quits.
void SelectServerDialog::ShowGiveUp() {
    ShowControl(kBusy, false);
    new AlertPane(LanguageString(6), nullptr, 1, -1,
                  new PlainMemberFunctionObject<SelectServerDialog>(this, &SelectServerDialog::OnFatalAnswer));
}

void SelectServerDialog::OnFatalAnswer(uint32_t) { Quit(); }

// Arms each animation that is idle. StartHover disarms it, so a second run needs both the end of
// the first and another mouse event that reaches the dialog.
bool SelectServerDialog::OnMouseEvent(Event* event) {
    for (int32_t k = 0; k < 3; ++k) {
        if (!hoverArmed_[k] && !hoverPlaying_[k]) hoverArmed_[k] = 1;
    }
    return ModalDialogPane::OnMouseEvent(event);
}

void SelectServerDialog::StartHover(int32_t k) {
    if (k < 0 || k > 2 || !hoverArmed_[k] || hoverPlaying_[k]) return;
    hoverArmed_[k] = 0;
    hoverPlaying_[k] = 1;
    if (auto* image = dynamic_cast<ImageControlPane*>(3 + k < GetControlCount() ? GetControl(3 + k) : nullptr)) {
        image->SetFrame(0);
        image->Show(true);
    }
    if (PaneMan* panes = Panes()) {
        // Sets all the timers at once, each a step later than the last. With 60 ms steps,
        // animation 0 gets its first at 60 ms and its 27th at 1620 ms.
        for (int32_t s = 0; s < kHoverSteps[k]; ++s)
            panes->SetTimer(this, kHoverFirstCode[k] + static_cast<uint32_t>(s), kHoverStepMs * static_cast<uint32_t>(s + 1), 0, 0);
    }
}

bool SelectServerDialog::OnPacketEvent(Event* event) {
    if (!event->IsNetwork()) return false;
    if (event->raw) {
        // Raw bytes outside the greeting stages are consumed without being scanned.
        if (stage_ < kWaitEscape || stage_ > kBinaryGreeting) return true;
        const GreetingScanner::Framing framing = FrontConnection::ScanAndGreet(scanner_, *event, [this] {
            // The greeting came: no more giving up.
            if (PaneMan* panes = Panes()) panes->KillTimer(this, static_cast<int32_t>(kGiveUpTimer), false, 0, false, 0);
        });
        if (framing == GreetingScanner::Framing::None) {
            // While the framing is undecided, stage_ mirrors the scanner's state as an offset from
            // kWaitEscape, so the stages that follow kWaitEscape must keep the scanner's order.
            stage_ = kWaitEscape + scanner_.GetState();
        } else {
            // Connect needs one of these two stages, hence the update of the controls.
            stage_ = framing == GreetingScanner::Framing::Text ? kTextGreeting : kBinaryGreeting;
            UpdateControls();
        }
        return true;
    }
    // The event still owns the packet; the patch answer is the case where ownership moves to the
    // dialog.
    SPacket* packet = event->packet.get();
    if (!packet) return false;
    switch (packet->GetType()) {
    case SVersionCheckPacket::kType:
        OnVersionCheck(static_cast<SVersionCheckPacket*>(packet), event);
        return true;
    case STransferServerPacket::kType:
        if (!ServerSession::HandOver(*static_cast<STransferServerPacket*>(packet))) {
            // Search anew among the login servers.
            stage_ = kIdle;
            StartPinger(nullptr);
            if (PaneMan* panes = Panes()) panes->SetTimer(this, kFindTimer, kFindMs, 0, 0);
            ShowControl(kBusy, false);
            // Unlike the other connection alerts this one has no answer object, so dismissing it
            // does not quit: the new search is already running.
            new AlertPane(LanguageString(6), nullptr, 0, -1, nullptr);
        }
        return true;
    case SMetaDataPacket::kType:
        session_.OnMetaData(*static_cast<SMetaDataPacket*>(packet), [this] { OnMetaDataEnd(); });
        return true;
    case SScriptPacket::kType:
        return ScriptHook::OnScriptPacket(static_cast<SScriptPacket*>(packet));
    case SBadGuyPacket::kType:
        ServerSession::OnBadGuy(*static_cast<SBadGuyPacket*>(packet));
        return true;
    case SMultiServerPacket::kType:
        OnMultiServer(*static_cast<SMultiServerPacket*>(packet));
        return true;
    case SStipulationPacket::kType: {
        // SendChoice stored this id before sending the choice, so it names the chosen server;
        // without a configuration it is 0.
        const uint8_t id = Config::Instance() ? Config::Instance()->GetServerId() : 0;
        session_.OnStipulation(*static_cast<SStipulationPacket*>(packet), id,
                               [this](const std::u16string& text) { ShowStipulation(text); });
        return true;
    }
    default:
        return false;
    }
}

void SelectServerDialog::OnVersionCheck(SVersionCheckPacket* answer, Event* event) {
    // The callback message is registered and the servers are added before KVAStart.
    platform::KVARegisterCallbackMessage(nullptr, kAgentCallbackMessage);
    for (const std::u16string& server : answer->agentServers) {
        char* text = UniAPI::ToMultiByte(server.c_str());
        platform::KVAAddServer(text);
        // The converted text is an array this loop owns, so it is freed after each server.
        delete[] text;
    }
    platform::KVAStart();
    switch (answer->result) {
    case SVersionCheckPacket::kGoOn:
        session_.OnVersionGoOn(*answer, Application::GetVersion(), [this] { OnMetaDataEnd(); });
        break;
    case SVersionCheckPacket::kNewVersion:
        // Copied into members because OnUpdateAnswer runs later, when the packet may be gone.
        updateText_ = answer->message;
        firstLinks_ = answer->firstLinks;
        secondLinks_ = answer->secondLinks;
        new ThreeItemsAlertPane(updateText_.c_str(), nullptr, 0, 1, 2,
                                new PlainMemberFunctionObject<SelectServerDialog>(this, &SelectServerDialog::OnUpdateAnswer));
        break;
    case SVersionCheckPacket::kPatch:
        ShowControl(kBusy, false);
        // Kept until the answer.
        event->packet.release();
        // answer is the object the event has just released, so at no time do two owners hold it.
        patch_.reset(answer);
        new AlertPane(LanguageString(8), nullptr, 0, 1,
                      new PlainMemberFunctionObject<SelectServerDialog>(this, &SelectServerDialog::OnPatchAnswer));
        break;
    default:
        break;
    }
}

// Answer 0 picks from the first links and 1 from the second; the program quits in either case,
// even when no link was found.
void SelectServerDialog::OnUpdateAnswer(uint32_t answer) {
    if (answer == 0 || answer == 1) {
        const std::u16string link = ServerSession::PickLink(answer == 0 ? firstLinks_ : secondLinks_);
        if (!link.empty()) ServerSession::OpenServerAddress(link);
    }
    Quit();
}

// Empties patch_ first, so the kept packet is freed on each path. Answer 1 starts the patcher and
// returns without asking to quit; another answer quits.
void SelectServerDialog::OnPatchAnswer(uint32_t answer) {
    std::unique_ptr<SVersionCheckPacket> kept = std::move(patch_);
    if (answer == 1 && kept) {
        if (Application* app = Application::Instance()) {
            app->LaunchPatcher(kept->patchVersion, kept->patchFiles);
            return;
        }
    }
    Quit();
}

// Runs once the metadata refresh is over. A stored list is shown at once; otherwise the server is
// asked, and its reply arrives in OnMultiServer.
void SelectServerDialog::OnMetaDataEnd() {
    MultiServerInfo list = session_.MakeList();
    if (session_.LoadCurrentList(list)) {
        ShowControl(kBusy, false);
        ShowList(list);
        return;
    }
    auto* request = new CMultiServerPacket();
    request->subType = CMultiServerPacket::kSendList;
    request->Send();
}

void SelectServerDialog::OnMultiServer(const SMultiServerPacket& packet) {
    MultiServerInfo list = session_.MakeList();
    for (const SMultiServerPacket::Server& server : packet.servers) {
        ServerInfo info;
        info.address = server.address;
        info.port = server.port;
        info.attribute = server.attribute;
        // Names and texts are cut to 255 units before they enter the list.
        info.name = server.name.substr(0, 255);
        info.firstText = server.firstText.substr(0, 255);
        info.secondText = server.secondText.substr(0, 255);
        list.Add(server.id, info);
    }
    // Stored before it is shown, for LoadCurrentList to try on a later run.
    session_.StoreList(list);
    ShowControl(kBusy, false);
    ShowList(list);
}

void SelectServerDialog::ShowList(const MultiServerInfo& list) {
    // The dialog owns this copy because the list pane keeps a bare pointer to it. SetList must
    // follow at once, as the pane still points to the former list until then.
    list_ = std::make_unique<MultiServerInfo>(list);
    const uint8_t lastId = Config::Instance() ? Config::Instance()->GetServerId() : 0;
    if (listPane_) listPane_->SetList(list_.get(), lastId);
    StartPinger(list_.get());
    if (PaneMan* panes = Panes()) {
        // Drops a timer left from an earlier list, so that two polls do not run side by side.
        panes->KillTimer(this, static_cast<int32_t>(kPingTimer), false, 0, false, 0);
        panes->SetTimer(this, kPingTimer, kPingMs, 0, 0);
    }
    // A new list allows a new choice, even if one was sent for the previous list.
    choiceSent_ = false;
    UpdateControls();
}

void SelectServerDialog::MarkReachable() {
    if (!pinger_ || pingingLoginServers_) return;
    bool all = true;
    if (listPane_) {
        // Row i and pinger entry i are the same server because both were filled from list_ in
        // GetIds order. If the second of three is silent, the rows get 1, 0, 1 and the timer is
        // set again.
        for (int32_t i = 0; i < listPane_->GetCount(); ++i) {
            const bool answered = pinger_->Answered(static_cast<size_t>(i));
            listPane_->GetRow(i).reachable = answered ? 1 : 0;
            all = all && answered;
        }
    }
    // Polling goes on while a row is unanswered, so a server that answers late still becomes
    // reachable.
    if (!all) {
        if (PaneMan* panes = Panes()) panes->SetTimer(this, kPingTimer, kPingMs, 0, 0);
    }
    UpdateControls();
}

void SelectServerDialog::OnCommand(int32_t index, int32_t part) {
    if (index == kQuit) {
        Quit();
        return;
    }
    if (index == kConnect) {
        SendChoice();
        return;
    }
    ModalDialogPane::OnCommand(index, part);
}

void SelectServerDialog::SendChoice() {
    if (!listPane_) return;
    const int32_t s = listPane_->GetSelected();
    // choiceSent_ blocks a second request, whether it comes from the button or from activating a
    // row.
    if (s < 0 || s >= listPane_->GetCount() || choiceSent_) return;
    const uint8_t id = listPane_->GetRow(s).id;
    choiceSent_ = true;
    if (Config* config = Config::Instance()) {
        // Saved so that ShowList can preselect this server the next time.
        config->SetServerId(id);
        config->Save();
    }
    ServerSession::SendChoice(id);
    // Leaves the greeting stages, so UpdateControls disables Connect.
    stage_ = kChosen;
    UpdateControls();
}

void SelectServerDialog::UpdateControls() {
    // Nine is the eight skin controls Build requires plus the button it adds.
    if (GetControlCount() < 9) return;
    // Reachability is not asked for here: a selected row enables Connect even before its server
    // has answered the ping.
    const bool ready = (stage_ == kTextGreeting || stage_ == kBinaryGreeting) && listPane_ &&
                       listPane_->GetSelected() >= 0 && !choiceSent_;
    GetControl(kConnect)->SetEnabled(ready ? 1 : 0);
    // Recorded just on the change to ready, not at each update while it stays ready.
    if (ready && !connectReady_) UITrace::Record("ready " + std::to_string(kKind));
    connectReady_ = ready;
}

void SelectServerDialog::OnNotify(SubjectObserver* subject, Message* message) {
    // A new selection can make Connect available, so the controls are checked again.
    if (subject == listPane_ && message->code == listpane::kSelected) {
        UpdateControls();
        return;
    }
    ModalDialogPane::OnNotify(subject, message);
}

void SelectServerDialog::ShowStipulation(const std::u16string& text) {
    TermsStep step;
    {
        std::lock_guard<std::mutex> hold(g_echoMutex);
        // Copied so that the step runs without the mutex; a step that itself called SetTermsStep
        // would otherwise lock it twice.
        step = g_termsStep;
    }
    if (step) {
        step(text);
    } else {
        new StipulationDialog(text.c_str());
    }
    // The terms are opened first and this dialog is taken down afterwards; without a skin manager
    // it closes itself directly.
    if (SkinMan* skins = SkinMan::Instance()) {
        skins->DetachDialog(kKind, true);
        skins->CloseHolder(kHolder);
    } else {
        Close();
    }
}
