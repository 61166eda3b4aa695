/*
 * Runs the club dialog as a chain of timer steps and events. Opening frames lead to OpenPage,
 * which lays out the login or the offer according to mode_. In the login, OK only sends a request;
 * the server's answer reaches OnPacketEvent, which reads the fields and runs the check. Success
 * stores the id and starts the closing frames, and the last closing step hands the result to the
 * account form before detaching the dialog. A refusal raises an alert whose answer moves the
 * focus, which the dialog tracks itself in focus_.
 */
#include "frontend/ZemkoClubAuthDialog.h"

#include <string>

#include "app/Application.h"
#include "app/Event.h"
#include "app/FunctionObject.h"
#include "app/LanguageMan.h"
#include "app/Message.h"
#include "app/RegistryConfig.h"
#include "app/UITrace.h"
#include "frontend/ClubCheck.h"
#include "frontend/ClubUrl.h"
#include "frontend/MakeInfoDialog.h"
#include "net/packets/CBrowserPacket.h"
#include "net/packets/SBrowserPacket.h"
#include "platform/Process.h"
#include "ui/controls/ControlPane.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/AlertPane.h"
#include "ui/dialogs/PaneAnswer.h"
#include "ui/dialogs/SkinMan.h"
#include "ui/media/LightEffectDimmer.h"
#include "ui/text/TextEditControlPane.h"

DEFINE_CLASS_RECORD(ZemkoClubAuthDialog, ModelessDialogPane)

namespace {

// Gives an empty text instead of null when the table or the string is missing, so callers can use
// the result directly.
const char16_t* String(int number) {
    const LanguageMan* language = LanguageMan::Instance();
    const char16_t* text = language ? language->GetString(number) : nullptr;
    return text ? text : u"";
}

}  // namespace

ZemkoClubAuthDialog::ZemkoClubAuthDialog(uint32_t mode) : mode_(mode) {
    const SkinMan::CustomControlMaker maker = [this](SkinCustomControl* made) { CreateCustomControl(made); };
    if (SkinMan* skins = SkinMan::Instance()) skins->BuildDialog(kKind, this, &maker, nullptr);
    // A skin that lays out fewer controls still gets every index the dialog addresses.
    while (GetControlCount() < kControlCount) AddControl(new SkinPlaceholderControlPane(nullptr));
    // Network input is needed besides keys because the answer to the OK request arrives as a
    // packet event.
    SetInputFlags(InputClass::Key | InputClass::Network, InputClass::Key | InputClass::Network);
    ShowControls({kOfferCaption, kExplanation, kIdCaption, kLoginCaption, kId, kPassword, kOK, kCancel, kRegister, kBack},
                 false);
    Animate(true);
    dimmer_ = new LightEffectDimmer(kDimLevel);
}

ZemkoClubAuthDialog::~ZemkoClubAuthDialog() {
    // The timers call back into this pane, so they are dropped before its members go.
    if (PaneMan* panes = PaneMan::Instance()) panes->KillTimer(this, -1, false, 0, false, 0);
    delete dimmer_;
    ClubUrl::Wipe(clubId_);
}

// Every custom record becomes a one-style text edit whatever its index; OpenPage later sets the
// length limits and the password display.
void ZemkoClubAuthDialog::CreateCustomControl(SkinCustomControl* made) {
    made->control = new TextEditControlPane(u"", 1, Color{255, 255, 255, 255}, Color{255, 0, 255, 255}, &made->rect, 0,
                                            0, 0, 3);
}

void ZemkoClubAuthDialog::ShowControls(std::initializer_list<int32_t> indices, bool show) {
    for (const int32_t i : indices)
        if (ControlPane* c = GetControl(i)) c->Show(show);
}

void ZemkoClubAuthDialog::EnableControls(std::initializer_list<int32_t> indices, bool enable) {
    for (const int32_t i : indices)
        if (ControlPane* c = GetControl(i)) c->SetEnabled(enable ? 1 : 0);
}

// Arms only the first step. OnTimer and CloseStep arm each later one, so the frame position in the
// image control is the only animation state.
void ZemkoClubAuthDialog::Animate(bool open) {
    ShowControls({kFrame}, true);
    EnableControls({kOK, kCancel, kRegister, kBack}, false);
    if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, open ? kOpenTimer : kCloseTimer, kStepMs, 0, 0);
}

void ZemkoClubAuthDialog::OnTimer(uint32_t id, uint32_t a, uint32_t b) {
    auto* frame = dynamic_cast<ImageControlPane*>(GetControl(kFrame));
    if (id == kOpenTimer) {
        // From frame 0, ten ticks reach frame 10 and the eleventh opens the page, about 770 ms in
        // all. An image with 10 frames or fewer, or none, skips straight to the page.
        if (frame && frame->GetFrame() < kOpenFrame && frame->GetFrameCount() > kOpenFrame) {
            frame->SetFrame(static_cast<int16_t>(frame->GetFrame() + 1));
            if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kOpenTimer, kStepMs, 0, 0);
            return;
        }
        OpenPage();
        return;
    }
    if (id == kCloseTimer) {
        CloseStep();
        return;
    }
    ModelessDialogPane::OnTimer(id, a, b);
}

void ZemkoClubAuthDialog::OpenPage() {
    auto* id = dynamic_cast<TextEditControlPane*>(GetControl(kId));
    auto* password = dynamic_cast<TextEditControlPane*>(GetControl(kPassword));
    if (mode_ == 1) {
        ShowControls({kIdCaption, kLoginCaption, kId, kPassword}, true);
        if (id) id->SetMaxLength(kMaxId);
        if (password) {
            password->SetMaxLength(kMaxPassword);
            password->SetPassword();
        }
        ShowControls({kOfferCaption}, false);
        ShowControls({kOK, kCancel}, true);
        EnableControls({kOK, kCancel}, true);
        ShowControls({kRegister, kBack, kExplanation}, false);
        MoveFocus(kId);
    } else {
        ShowControls({kIdCaption, kLoginCaption}, false);
        // Disabled as well as hidden, because Step tests only whether a control is focusable and
        // enabled; Tab could otherwise land on an invisible field.
        EnableControls({kId, kPassword}, false);
        ShowControls({kId, kPassword, kOK, kCancel}, false);
        ShowControls({kRegister, kBack}, true);
        EnableControls({kRegister, kBack}, true);
        ShowControls({kOfferCaption, kExplanation}, true);
        if (auto* text = dynamic_cast<TextEditControlPane*>(GetControl(kExplanation))) text->SetText(String(kStringOffer));
        MoveFocus(kRegister);
    }
    UITrace::DialogShown(kKind);
    // Must follow the enabling above: with both fields still empty it turns OK off again until the
    // lengths fit.
    UpdateControls();
}

void ZemkoClubAuthDialog::CloseStep() {
    ShowControls({kIdCaption, kLoginCaption, kOfferCaption, kExplanation, kId, kPassword, kOK, kCancel, kRegister, kBack},
                 false);
    auto* frame = dynamic_cast<ImageControlPane*>(GetControl(kFrame));
    const uint16_t at = frame ? frame->GetFrame() : 0;
    if (at > 0) {
        // Closing is shorter than opening: frame 10 jumps to 5, then counts down to 0. That takes
        // six ticks, and the seventh finds 0 and finishes. A missing image reads as 0, so the null
        // frame is not touched here.
        frame->SetFrame(static_cast<int16_t>(at == kOpenFrame ? 5 : at - 1));
        if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kCloseTimer, kStepMs, 0, 0);
        return;
    }
    SkinMan* skins = SkinMan::Instance();
    // The account form may be gone, in which case there is nothing to report to. In mode 1 it gets
    // page 1 with the id after a successful check, or page 0 without one after a cancel; otherwise
    // it gets page 2.
    if (auto* account = skins ? dynamic_cast<MakeInfoDialog*>(skins->GetDialog(kAccountKind)) : nullptr) {
        if (mode_ == 1)
            account->ShowPage(authorised_ ? 1 : 0, authorised_ ? clubId_.c_str() : nullptr);
        else
            account->ShowPage(2, nullptr);
        account->UpdateControls();
    }
    // Comes last because ShowPage was given a pointer into clubId_, which belongs to this dialog.
    if (skins) skins->DetachDialog(kKind, true);
}

// Key input is switched together with the focus, so typed characters go to the focused control.
// Naming the control that already has the focus takes it away and gives it back.
void ZemkoClubAuthDialog::MoveFocus(int32_t index) {
    if (ControlPane* held = focus_ >= 0 ? GetControl(focus_) : nullptr) {
        held->OnKillFocus();
        held->SetInputFlags(InputClass::Key, 0);
    }
    ControlPane* next = index >= 0 ? GetControl(index) : nullptr;
    if (next && next->IsFocusable()) {
        next->OnSetFocus();
        next->SetInputFlags(InputClass::Key, InputClass::Key);
        focus_ = index;
    }
}

void ZemkoClubAuthDialog::Step(int32_t forward) {
    const int32_t count = GetControlCount();
    if (count == 0) return;
    int32_t at = focus_;
    for (int32_t steps = 0; steps < count; ++steps) {
        // Wraps in both directions without a negative remainder: with 11 controls, forward from 10
        // gives 0, and backward from 0 gives (0 + 10) % 11 = 10. With no focus yet, the walk
        // starts at the first or last control.
        at = at < 0 ? (forward > 0 ? 0 : count - 1) : (at + (forward > 0 ? 1 : count - 1)) % count;
        const ControlPane* c = GetControl(at);
        // Arriving back at the starting control ends the search, so the focus stays put when
        // nothing else qualifies. The step limit ends it when there was no focus to return to.
        if (at == focus_ || (c->IsFocusable() && c->IsEnabled())) {
            MoveFocus(at);
            return;
        }
    }
}

void ZemkoClubAuthDialog::OnNotify(SubjectObserver* subject, Message* message) {
    if (message && message->code == ControlPane::kLeftDown) {
        const int32_t index = FindControl(dynamic_cast<ControlPane*>(subject));
        // The index is tested first because the sender may not be a control of this dialog.
        if (index >= 0 && GetControl(index)->IsFocusable()) MoveFocus(index);
        return;
    }
    ModelessDialogPane::OnNotify(subject, message);
}

void ZemkoClubAuthDialog::OnCommand(int32_t index, int32_t) {
    switch (index) {
    // No credentials are read here; the check waits for the server to supply the address format.
    case kOK:
        (new CBrowserPacket())->Send();
        break;
    case kCancel:
    // Both leave authorised_ as it is, so closing before a successful check reports no id to the
    // form.
    case kBack:
        Animate(false);
        break;
    case kRegister: {
        const Config* config = Config::Instance();
        // Without a configuration the address is put together from the built-in host and path.
        platform::OpenAddress(config ? config->GetClubRegisterPage()
                                     : u"https://" + std::u16string(Config::kDefaultClubHost) + Config::kClubRegisterPath);
        if (Application* app = Application::Instance()) app->RequestQuit();
        break;
    }
    default:
        // A command from a control that is not a button just moves the focus there.
        MoveFocus(index);
        break;
    }
}

void ZemkoClubAuthDialog::UpdateControls() {
    auto length = [this](int32_t index) -> int32_t {
        auto* edit = dynamic_cast<TextEditControlPane*>(GetControl(index));
        // A control that is not a text edit counts as length 0, which keeps OK disabled.
        return edit ? static_cast<int32_t>(edit->GetText().size()) : 0;
    };
    const int32_t id = length(kId);
    const int32_t password = length(kPassword);
    const bool ready = id >= kMinLength && id <= kMaxId && password >= kMinLength && password <= kMaxPassword;
    EnableControls({kOK}, ready);
}

// The button that looks pressed need not be the one that acts. In the offer, Return passes OK as
// shown and first, but OK is disabled there, so Register runs; Escape reaches Back past Cancel in
// the same way. When both are disabled nothing runs.
void ZemkoClubAuthDialog::PressFromKeyboard(int32_t shown, int32_t first, int32_t second) {
    PaneMan* panes = PaneMan::Instance();
    // The dialog is modal only for the duration of the key press; the matching removal is at the
    // end.
    if (panes) panes->PushModal(this);
    if (ControlPane* button = GetControl(shown)) {
        button->SetPressed(0);
        // Redrawn before and after the hold, since the pressed look must reach the screen while
        // this call is still running.
        if (panes) panes->RedrawAll();
        ModalDialogPane::HoldPressedLook();
        button->SetPressed(-1);
        if (panes) panes->RedrawAll();
    }
    const ControlPane* a = GetControl(first);
    const ControlPane* b = GetControl(second);
    if (a && a->IsEnabled())
        OnCommand(first, 0);
    else if (b && b->IsEnabled())
        OnCommand(second, 0);
    // The dialog still exists here even after a closing command, because closing only arms a timer
    // and the detach happens in a later tick.
    UpdateControls();
    if (panes) panes->RemoveModal(this);
}

bool ZemkoClubAuthDialog::OnKeyEvent(Event* event) {
    if (!event || event->kind != EventKind::KeyDown) return false;
    switch (event->key) {
    case ModalDialogPane::kTab:
        Step((event->modifiers & Modifier::Shift) ? -1 : 1);
        break;
    case ModalDialogPane::kReturn:
        PressFromKeyboard(kOK, kOK, kRegister);
        break;
    case ModalDialogPane::kEscape:
        PressFromKeyboard(kCancel, kCancel, kBack);
        break;
    default:
        break;
    }
    // Every key press is reported as handled, including keys with no action here; other event
    // kinds are declined above.
    return true;
}

bool ZemkoClubAuthDialog::OnPacketEvent(Event* event) {
    const auto* packet = event ? dynamic_cast<const SBrowserPacket*>(event->packet.get()) : nullptr;
    // Other packets and other sub-types are declined, so they stay available to other receivers.
    if (!packet || packet->subType != SBrowserPacket::kAuthorisation) return false;
    auto text = [this](int32_t index, int16_t limit) {
        auto* edit = dynamic_cast<TextEditControlPane*>(GetControl(index));
        std::u16string value = edit ? edit->GetText() : std::u16string();
        if (value.size() > static_cast<size_t>(limit)) value.resize(static_cast<size_t>(limit));
        return value;
    };
    // Working copies: the check changes the id in place, and the text in the edit control must not
    // change with it.
    std::u16string id = text(kId, kMaxId);
    std::u16string password = text(kPassword, kMaxPassword);
    std::u16string_view format = packet->first;
    // The format comes from the server, so its length is bounded before it is used to build an
    // address.
    if (format.size() > ClubUrl::kMaxLength) format = format.substr(0, ClubUrl::kMaxLength);
    if (CheckClubAccount(id, password, format) == 1) {
        authorised_ = 1;
        ClubUrl::Wipe(clubId_);
        // Taken after the check, so the form receives the id in the lowered spelling that the
        // service confirmed.
        clubId_ = id.substr(0, static_cast<size_t>(kMaxId));
        Animate(false);
    }
    // Both copies are wiped whether the check succeeded or not. clubId_ is the one that stays,
    // until the destructor.
    ClubUrl::Wipe(id);
    ClubUrl::Wipe(password);
    return true;
}

void ZemkoClubAuthDialog::Fail(int32_t field, int string) {
    // Stored before the alert is created, because FocusFailedField reads it when the alert is
    // answered.
    failedField_ = field;
    PaneMan* panes = PaneMan::Instance();
    new AlertPane(String(string), panes ? panes->GetParentPane(this) : nullptr, 0, -1,
                  new PaneAnswer<ZemkoClubAuthDialog>(this, &ZemkoClubAuthDialog::FocusFailedField));
}

void ZemkoClubAuthDialog::FocusFailedField(uint32_t) { MoveFocus(failedField_); }

uint32_t ZemkoClubAuthDialog::CheckClubAccount(std::u16string& id, std::u16string& password, std::u16string_view format) {
    std::string reply;
    const ClubCheck::Outcome outcome = ClubCheck::Run(id, password, format, ClubCheck::Limits{}, &reply);
    uint32_t result = 0;
    if (outcome == ClubCheck::Outcome::BadId) {
        Fail(kId, kStringBadId);
    } else if (outcome != ClubCheck::Outcome::Answered) {
        // No usable answer came back, so neither field is to blame and the focus goes to Cancel.
        Fail(kCancel, kStringFailed);
    } else if (!reply.empty() && reply[0] == '1') {
        result = 1;
    } else if (reply.size() >= 4 && reply[2] == 'I' && reply[3] == 'D') {
        // The reason is read from the third and fourth characters: a reply such as "0:ID" blames
        // the id and "0:PW" the password. The size test comes first so that a short reply is not
        // read past its end.
        Fail(kId, kStringBadId);
    } else if (reply.size() >= 4 && reply[2] == 'P' && reply[3] == 'W') {
        Fail(kPassword, kStringBadPassword);
    } else {
        // Any other reply, an empty one included, counts as a failed check and never as
        // acceptance.
        Fail(kCancel, kStringFailed);
    }
    // Every branch comes through here, so the reply is wiped on refusal too.
    ClubUrl::Wipe(reply);
    return result;
}
