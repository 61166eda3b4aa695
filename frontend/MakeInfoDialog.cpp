/*
 * Takes a new player's account data through a two-request exchange with the server. Timers play
 * the frame's opening before Open shows the fields, and OK gathers them into a pending packet that
 * leaves after the summary alert is answered with 1. The first acceptance makes the form send the
 * looks chosen in the hair dialog; the second closes the form together with the hair and figure
 * dialogs. state_ ties the steps together, since the same packet type answers both requests.
 * Language decides the fields: 0 asks the club question and hands over to the club dialog, the
 * others have two text details, and 3 continues to the login dialog.
 */
#include "frontend/MakeInfoDialog.h"

#include <cstdio>
#include <string>
#include <utility>

#include "app/Application.h"
#include "app/Event.h"
#include "app/LanguageMan.h"
#include "app/Message.h"
#include "app/RegistryConfig.h"
#include "app/SubjectObserver.h"
#include "app/UITrace.h"
#include "frontend/CharSelectDialog.h"
#include "frontend/LoginDialogPane.h"
#include "frontend/MainMenuPane.h"
#include "frontend/UserShapeDialog.h"
#include "frontend/ZemkoClubAuthDialog.h"
#include "net/packets/CCancelNewUserPacket.h"
#include "net/packets/CNewUserInfoPacket.h"
#include "net/packets/CNewUserPacket.h"
#include "net/packets/SCheckPacket.h"
#include "platform/UniAPI.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/controls/RadioGroupControlPane.h"
#include "ui/core/PaneMan.h"
#include "ui/core/ScreenDimmer.h"
#include "ui/dialogs/AlertPane.h"
#include "ui/dialogs/PaneAnswer.h"
#include "ui/dialogs/SkinMan.h"
#include "ui/media/LightEffectDimmer.h"
#include "ui/text/TextEditControlPane.h"

DEFINE_CLASS_RECORD(MakeInfoDialog, ModelessDialogPane)

uint32_t AccountWaitTimeout = MakeInfoDialog::kWaitOther;

namespace {

constexpr uint8_t kTab = 9;
constexpr uint8_t kReturn = 13;
constexpr uint8_t kEscape = 27;
constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kMagenta{255, 0, 255, 255};
// The kinds that stand together in holder 7: the form, the hair dialog, the figure dialog.
constexpr int32_t kHairKind = 11;
constexpr int32_t kShapeKind = 13;
constexpr uint32_t kLoginGone = 'LDun';

// The hook lives inside a function so that it is constructed on first use, whichever of SetSender
// and Send comes first.
MakeInfoDialog::Sender& SenderHook() {
    static MakeInfoDialog::Sender sender;
    return sender;
}

// The string table's own text, so an alert built from it is traced by its number.
const char16_t* Text(int number) {
    // Without a language manager the alerts still open, with an empty text.
    const LanguageMan* languages = LanguageMan::Instance();
    return languages ? languages->GetString(number) : u"";
}

// The club's mail domain as the player's settings name it.
std::u16string ClubMailDomain() {
    const Config* config = Config::Instance();
    return config ? config->GetClubMailDomain() : std::u16string(MakeInfoDialog::kClubMailDomain);
}

// Without a language manager the form counts as language 1, so it takes the path with plain text
// details and skips the club question.
int Language() {
    const LanguageMan* languages = LanguageMan::Instance();
    return languages ? languages->GetLanguage() : 1;
}

// An owned copy, because the summary joins several of these strings.
std::u16string String(int number) {
    const LanguageMan* languages = LanguageMan::Instance();
    return languages ? std::u16string(languages->GetString(number)) : std::u16string();
}

// "label \t: value", the summary's line form.
std::u16string Line(const std::u16string& label, const std::u16string& value) { return label + u" \t: " + value; }

// Null when there is no skin manager, no dialog of that kind, or one of another type. Callers must
// treat null as "nothing chosen".
template <typename T>
T* DialogOfKind(int32_t kind) {
    SkinMan* skins = SkinMan::Instance();
    return skins ? dynamic_cast<T*>(skins->GetDialog(kind)) : nullptr;
}

void Redraw() {
    if (PaneMan* panes = PaneMan::Instance()) panes->RedrawAll();
}

}  // namespace

// language_ has to be set before the body runs: BuildDialog calls back into CreateCustomControl,
// which picks the control type by it. The callback captures this form, and its holder is a local
// that ends with the block.
MakeInfoDialog::MakeInfoDialog(MainMenuPane* owner) : owner_(owner), language_(Language()) {
    if (SkinMan* skins = SkinMan::Instance()) {
        const SkinMan::CustomControlMaker custom = [this](SkinCustomControl* c) { CreateCustomControl(c); };
        skins->BuildDialog(kKind, this, &custom, nullptr);
    }
    // The casts let a skin with another control type at these places pass: such a control simply
    // gets no limit and no password display.
    for (int32_t field : {kPassword, kPasswordAgain}) {
        if (auto* edit = dynamic_cast<TextEditControlPane*>(GetControl(field))) {
            edit->SetMaxLength(kMaxPassword);
            edit->SetPassword();
            edit->SetImeMode(2);
        }
    }
    if (auto* edit = dynamic_cast<TextEditControlPane*>(GetControl(kUserId)))
        edit->SetMaxLength(static_cast<int16_t>(UserIdLength));
    lightDimmer_ = new LightEffectDimmer(kDimLevel);
    // Language 0 starts with the club question on page 0; the others go straight to page 3. Both
    // arrive in Open after the frame's opening steps, so the fields are not ready when the
    // constructor returns.
    if (language_ == 0) {
        ShowPage(0, nullptr);
    } else {
        ShowPage(3, nullptr);
        if (language_ == 2) {
            if (auto* edit = dynamic_cast<TextEditControlPane*>(GetControl(kSecondDetail)))
                edit->SetMaxLength(kMaxSecondDetailLanguage2);
        }
    }
    // A shared variable rather than a member: the form made last decides the timeout, and
    // MakeWaitDimmer reads it when a request goes out, not before.
    AccountWaitTimeout = language_ == 3 ? kWaitLanguage3 : kWaitOther;
}

// The timers go first because an opening or closing step still waiting would call back into a form
// that is being destroyed. The dimmers may be null here, which delete accepts.
MakeInfoDialog::~MakeInfoDialog() {
    if (PaneMan* panes = PaneMan::Instance()) panes->KillTimer(this, -1, false, 0, false, 0);
    delete lightDimmer_;
    DeleteWaitDimmer();
    // A button-less alert left behind could never be answered.
    CloseWaitAlert();
}

void MakeInfoDialog::SetSender(Sender sender) { SenderHook() = std::move(sender); }

// The packet is handed over for good. Callers pass a fresh or released pointer and must not touch
// it afterwards. An empty hook means the packet goes out through its own Send.
void MakeInfoDialog::Send(CPacket* packet) {
    if (SenderHook())
        SenderHook()(packet);
    else
        packet->Send();
}

// Language 0 gets a fixed text where the other languages get an editable field. Open relies on
// this difference on page 3, where it tests whether the control is a text field.
void MakeInfoDialog::CreateCustomControl(SkinCustomControl* custom) {
    const Rect* rect = &custom->rect;
    if (language_ == 0)
        custom->control = new StaticTextControlPane(u"", 1, kWhite, kMagenta, rect, 0, 0, 0, 3);
    else
        custom->control = new TextEditControlPane(u"", 1, kWhite, kMagenta, rect, 0, 0, 0, 2);
}

// A control that is absent or is no edit field reads as empty, so callers need no check of their
// own.
std::u16string MakeInfoDialog::TextOf(int32_t index) const {
    const auto* edit = dynamic_cast<const TextEditControlPane*>(GetControl(index));
    return edit ? edit->GetText() : std::u16string();
}

void MakeInfoDialog::SetTextOf(int32_t index, const std::u16string& text) {
    if (auto* edit = dynamic_cast<TextEditControlPane*>(GetControl(index))) edit->SetText(text.c_str());
}

// Alerts are placed beside the form, under the same parent, and not inside it.
Pane* MakeInfoDialog::AlertParent() const {
    const PaneMan* panes = PaneMan::Instance();
    return panes ? panes->GetParentPane(this) : nullptr;
}

// Hides the fields and starts the frame's animation; the fields come back in Open. Page 4 is the
// closing run, 0 to 3 are opening runs, and other numbers leave the form hidden of its fields with
// no timer started.
void MakeInfoDialog::ShowPage(int32_t page, const char16_t* clubName) {
    auto show = [this](int32_t index, bool on) {
        if (ControlPane* c = GetControl(index)) c->Show(on);
    };
    auto enable = [this](int32_t index, bool on) {
        if (ControlPane* c = GetControl(index)) c->SetEnabled(on ? 1 : 0);
    };
    if (language_ == 0) {
        for (int32_t index : {kUserId, kPassword, kPasswordAgain, kSecondDetail, kClubNote, kNoClubNote, kFirstDetail,
                              kClubName, kOk, kCancel})
            show(index, false);
        enable(kOk, false);
        enable(kCancel, false);
    } else {
        // This loop walks the control numbers from kUserId to kSecondDetail, and the next one from
        // kNoClubNote to kClubName, so renumbering the controls changes what is hidden.
        for (int32_t index = kUserId; index <= kSecondDetail; ++index) show(index, false);
        // A skin laid out for the club question has controls this form does not use: out of
        // sight and out of the Tab walk.
        for (int32_t index = kNoClubNote; index <= kClubName; ++index) {
            show(index, false);
            enable(index, false);
        }
    }
    PaneMan* panes = PaneMan::Instance();
    if (page == 4) {
        if (panes) panes->SetTimer(this, kClosingTimer, kFrameStepMs, 0, 0);
        return;
    }
    if (page < 0 || page > 3) return;
    Show(true);
    UITrace::DialogShown(kKind);
    // A null name keeps the one stored earlier. A longer name is cut to kMaxClubName before page 1
    // displays it.
    if (language_ == 0 && clubName) {
        clubName_ = clubName;
        if (clubName_.size() > kMaxClubName) clubName_.resize(kMaxClubName);
    }
    if (panes) panes->SetTimer(this, kOpeningTimer, kFrameStepMs, static_cast<uint32_t>(page), 0);
}

// One call moves the frame by one step and arms the timer for the next. The opening carries its
// page number along in a, so it survives until the last frame.
void MakeInfoDialog::OnTimer(uint32_t id, uint32_t a, uint32_t b) {
    auto* frame = dynamic_cast<ImageControlPane*>(GetControl(kFrame));
    PaneMan* panes = PaneMan::Instance();
    if (id == kOpeningTimer) {
        // With no frame control there is nothing to animate: the opening counts as finished and
        // the page opens on the first tick.
        const int32_t at = frame ? frame->GetFrame() : kLastFrame;
        if (at < kLastFrame) {
            frame->SetFrame(static_cast<int16_t>(at + 1));
            if (panes) panes->SetTimer(this, kOpeningTimer, kFrameStepMs, a, 0);
        } else if (at == kLastFrame) {
            Open(static_cast<int32_t>(a));
        }
        return;
    }
    if (id == kClosingTimer) {
        // With no frame control the closing counts as finished as well. Otherwise the last frame
        // jumps to frame 5 and lower ones count down: from 2 the ticks give 1, then 0, and the
        // tick after that hides the form and opens the club dialog with the answer.
        const int32_t at = frame ? frame->GetFrame() : 0;
        if (at == kLastFrame || (at >= 1 && at < kLastFrame)) {
            frame->SetFrame(static_cast<int16_t>(at == kLastFrame ? 5 : at - 1));
            if (panes) panes->SetTimer(this, kClosingTimer, kFrameStepMs, 0, 0);
        } else if (at == 0) {
            Show(false);
            new ZemkoClubAuthDialog(clubChoice_);
        }
        return;
    }
    ModelessDialogPane::OnTimer(id, a, b);
}

void MakeInfoDialog::Open(int32_t page) {
    auto show = [this](int32_t index, bool on) {
        if (ControlPane* c = GetControl(index)) c->Show(on);
    };
    auto enable = [this](int32_t index, bool on) {
        if (ControlPane* c = GetControl(index)) c->SetEnabled(on ? 1 : 0);
    };
    switch (page) {
    case 0:
        show(kSecondDetail, true);
        show(kNoClubNote, false);
        show(kClubNote, false);
        show(kClubName, false);
        show(kFirstDetail, true);
        // The question must start unanswered. With -1 accepted as a value, UpdateControls can tell
        // "no answer yet" from a choice and keeps OK disabled on this page.
        if (auto* radio = dynamic_cast<RadioGroupControlPane*>(GetControl(kFirstDetail))) {
            radio->SetAllowNone(1);
            radio->SetValue(-1);
        }
        break;
    case 1:
        show(kSecondDetail, false);
        show(kFirstDetail, false);
        // Hiding alone does not take a control out of the Tab walk, since StepFocus tests whether
        // it is enabled and not whether it is shown. The same holds for kClubName on page 2.
        enable(kFirstDetail, false);
        show(kClubNote, true);
        enable(kClubName, true);
        SetTextOf(kClubName, clubName_);
        show(kClubName, true);
        show(kNoClubNote, false);
        break;
    case 2:
        show(kSecondDetail, false);
        show(kFirstDetail, false);
        enable(kFirstDetail, false);
        show(kClubNote, false);
        show(kClubName, false);
        enable(kClubName, false);
        show(kNoClubNote, true);
        break;
    case 3:
        // Only text fields: a skin laid out for the club question has its radio group here.
        for (int32_t index : {kFirstDetail, kSecondDetail}) {
            const bool text = dynamic_cast<TextEditControlPane*>(GetControl(index)) != nullptr;
            show(index, text);
            enable(index, text);
        }
        break;
    default:
        break;
    }
    // Cancel is enabled again here because ShowPage disabled it for language 0. OK is left to
    // UpdateControls, which must run after the fields are set up.
    for (int32_t index : {kUserId, kPassword, kPasswordAgain, kOk, kCancel}) show(index, true);
    enable(kCancel, true);
    MoveFocus(*this, focus_, kUserId);
    UpdateControls();
    // The opening has played: the form takes input from here on.
    UITrace::Record("opened " + std::to_string(kKind) + " page " + std::to_string(page));
}

// OK needs a user id and both password fields filled. In language 0 the club question counts too,
// but just while its prompt is shown: pages 1 and 2 hide the prompt, so there the radio value no
// longer matters.
void MakeInfoDialog::UpdateControls() {
    ControlPane* ok = GetControl(kOk);
    if (!ok) return;
    bool filled = true;
    for (int32_t index : {kUserId, kPassword, kPasswordAgain}) {
        const auto* edit = dynamic_cast<const TextEditControlPane*>(GetControl(index));
        if (!edit || edit->IsEmpty()) filled = false;
    }
    if (language_ == 0) {
        const ControlPane* question = GetControl(kFirstDetail);
        const ControlPane* prompt = GetControl(kSecondDetail);
        if (prompt && prompt->IsShown() && (!question || question->GetValue() == -1)) filled = false;
    }
    ok->SetEnabled(filled ? 1 : 0);
}

void MakeInfoDialog::OnNotify(SubjectObserver* subject, Message* message) {
    // A press on a control moves the focus there. The notice ends here even when the control is
    // not part of this form (index -1) or takes no focus; other notices go to the base class.
    if (message && message->code == ControlPane::kLeftDown) {
        void* sender = nullptr;
        if (!message->GetPointer(u"Control", &sender)) return;
        const int32_t index = FindControl(static_cast<const ControlPane*>(sender));
        if (index != -1 && GetControl(index)->IsFocusable()) MoveFocus(*this, focus_, index);
        return;
    }
    ModelessDialogPane::OnNotify(subject, message);
}

void MakeInfoDialog::OnCommand(int32_t index, int32_t part) {
    switch (index) {
    case kFirstDetail:
        // The same number is a text field in languages other than 0, where a command just moves
        // the focus. As the club question, part 1 stores choice 1 and part 2 stores 0, and both
        // start the closing run; other parts do nothing.
        if (language_ != 0) {
            MoveFocus(*this, focus_, index);
        } else if (part == 1 || part == 2) {
            clubChoice_ = part == 1 ? 1 : 0;
            ShowPage(4, nullptr);
        }
        break;
    case kOk: Ok(); break;
    case kCancel: Cancel(); break;
    default: MoveFocus(*this, focus_, index); break;
    }
}

// The request is filled before it is checked. A failed check leaves it in pending_, which does no
// harm: sending happens in OnSummaryAnswer, and the next OK replaces it. The checks stop at the
// first failure, so one alert appears at a time.
void MakeInfoDialog::Ok() {
    // A new request replaces an earlier one that was never sent.
    pending_ = std::make_unique<CNewUserPacket>();
    CNewUserPacket& request = *pending_;
    request.userId = TextOf(kUserId).substr(0, kMaxFieldUnits);
    request.password = TextOf(kPassword).substr(0, kMaxFieldUnits);
    const std::u16string again = TextOf(kPasswordAgain);
    if (language_ == 0) {
        request.clubAccount = TextOf(kClubName);
    } else {
        request.firstDetail = TextOf(kFirstDetail).substr(0, kMaxFieldUnits);
        request.secondDetail = TextOf(kSecondDetail).substr(0, kMaxFieldUnits);
    }
    if (const Config* config = Config::Instance()) request.ispCode = config->GetIspCode();
    // The limit is counted in bytes of the code page, not in characters: six characters of two
    // bytes each count as 12. The edit field's own limit therefore does not replace this test.
    if (language_ != 0 && UniAPI::ToCodePage(request.userId).size() > static_cast<size_t>(UserIdLength)) {
        ShowFieldAlert(kUserId, 88);
        return;
    }
    if (request.password != again) {
        ShowFieldAlert(kPassword, 77);
        return;
    }
    const auto* shapes = DialogOfKind<UserShapeDialog>(kShapeKind);
    const auto* hair = DialogOfKind<CharSelectDialog>(kHairKind);
    // An absent dialog counts as a choice not made. Incomplete looks do not block the account: the
    // player is asked, and answer 1 goes on to the summary.
    if (shapes && hair && shapes->HasChoice() == 1 && hair->IsChanged() == 1) {
        ShowSummary();
        return;
    }
    new AlertPane(Text(78), AlertParent(), 0, 1,
                  new PaneAnswer<MakeInfoDialog>(this, &MakeInfoDialog::OnLooksAnswer));
}

// The field is remembered in a member because the alert returns at once and the focus moves when
// the player answers it.
void MakeInfoDialog::ShowFieldAlert(int32_t field, int stringNumber) {
    failedField_ = field;
    new AlertPane(Text(stringNumber), AlertParent(), 0, -1,
                  new PaneAnswer<MakeInfoDialog>(this, &MakeInfoDialog::FocusFailedField));
}

void MakeInfoDialog::FocusFailedField(uint32_t) {
    if (failedField_ > 0) MoveFocus(*this, focus_, failedField_);
}

void MakeInfoDialog::OnLooksAnswer(uint32_t answer) {
    if (answer == 1) ShowSummary();
}

// Reads the fields again rather than the pending request. In language 0 an empty club name gives
// string 87 in place of the address built from the name and the club's domain.
std::u16string MakeInfoDialog::SummaryText() const {
    const std::u16string first = Line(String(72), TextOf(kUserId));
    if (language_ == 0) {
        const std::u16string name = TextOf(kClubName);
        const std::u16string second =
            name.empty() ? Line(String(86), String(87)) : Line(String(86), name) + u"@" + ClubMailDomain();
        return first + u"\n" + second + u"\n\n" + String(76);
    }
    const std::u16string second = Line(String(73), TextOf(kFirstDetail));
    const std::u16string third = String(75) + u" : " + TextOf(kSecondDetail);
    return first + u"\n" + second + u"\n" + third + u"\n\n" + String(76);
}

void MakeInfoDialog::ShowSummary() {
    new AlertPane(SummaryText().c_str(), AlertParent(), 0, 1,
                  new PaneAnswer<MakeInfoDialog>(this, &MakeInfoDialog::OnSummaryAnswer));
}

void MakeInfoDialog::OnSummaryAnswer(uint32_t answer) {
    // Releasing the request below empties pending_, so a second answer of 1 finds nothing and
    // sends nothing.
    if (answer != 1 || !pending_) return;
    MakeWaitDimmer();
    Send(pending_.release());
    // The state changes after Send returns. The server's answer has to be handled later than that,
    // because OnAccountResult ignores what arrives while the state is still kEditing.
    state_ = kAccountSent;
    CloseWaitAlert();
    // The button-less alert of the pending request: the form holds it weakly, so it never
    // closes an alert that is already gone.
    waitAlert_ = new AlertPane(Text(82), AlertParent(), -1, -1, nullptr);
}

// An earlier dimmer is replaced, so the looks request gets a full timeout of its own and not the
// rest of the first one.
void MakeInfoDialog::MakeWaitDimmer() {
    DeleteWaitDimmer();
    waitDimmer_ = new ScreenDimmer(kDimLevel, AccountWaitTimeout,
                                   new PaneAnswer<MakeInfoDialog>(this, &MakeInfoDialog::OnWaitTimeout),
                                   kDimFlags);
}

// The pointer is cleared so that a repeated call, or the destructor, does not delete the same
// dimmer twice.
void MakeInfoDialog::DeleteWaitDimmer() {
    delete waitDimmer_;
    waitDimmer_ = nullptr;
}

void MakeInfoDialog::CloseWaitAlert() {
    if (AlertPane* alert = waitAlert_.Get()) alert->Close();
    waitAlert_.Reset();
}

void MakeInfoDialog::OnWaitTimeout(uint32_t) {
    // The dimmer closes itself after this call.
    waitDimmer_ = nullptr;
    CloseWaitAlert();
    new AlertPane(Text(13), AlertParent(), 0, -1, nullptr);
    // From here an answer to the abandoned request is met with a cancel packet. Another OK with a
    // confirmed summary sets the state back to kAccountSent.
    state_ = kStopped;
}

// Other packet types are left for other panes. A check packet is consumed here even when
// OnAccountResult ignores it.
bool MakeInfoDialog::OnPacketEvent(Event* event) {
    if (!event || !event->packet || event->packet->GetType() != SCheckPacket::kType) return false;
    const auto* check = static_cast<const SCheckPacket*>(event->packet.get());
    OnAccountResult(check->code, check->message);
    return true;
}

// Handles both answers, told apart by state_. Code 0 in kAccountSent sends the looks and moves to
// kLooksSent; code 0 in kLooksSent finishes the form. A code 3, for example, marks the user id,
// shows the server's text if there is one, sends the cancel packet and stops.
void MakeInfoDialog::OnAccountResult(uint8_t code, const std::u16string& text) {
    // While the form is still being filled in no request went out: an answer now is nobody's,
    // and taking it would close the form (in language 3 open the login dialog) or cancel an
    // account that was never asked for.
    if (state_ == kEditing) {
        std::fprintf(stderr, "An account answer (code %u) came before any request and was ignored.\n",
                     static_cast<unsigned>(code));
        return;
    }
    DeleteWaitDimmer();
    failedField_ = 0;
    // The refusals that concern a field choose where the focus returns once the alert is answered.
    // Other codes leave 0, and the alert then gets no answer object.
    if (code == 3 || code == 4 || code == 18 || code == 26 || code == 31) failedField_ = kUserId;
    if (code == 17) failedField_ = kPassword;
    CloseWaitAlert();
    // In language 3 the text of the looks answer is held back, because on acceptance it is shown
    // further down over the login dialog, after this form has closed.
    if (!text.empty() && !(language_ == 3 && state_ == kLooksSent)) {
        FunctionObject* answer = failedField_ > 0
                                     ? new PaneAnswer<MakeInfoDialog>(this, &MakeInfoDialog::FocusFailedField)
                                     : nullptr;
        new AlertPane(text.c_str(), AlertParent(), 0, -1, answer);
    }
    // A refusal, and an acceptance that comes after the wait ran out (the player was told the
    // request failed and may start over), both give the half-made account up.
    if (code != 0 || state_ == kStopped) {
        Send(new CCancelNewUserPacket());
        state_ = kStopped;
        return;
    }
    if (state_ == kAccountSent) {
        MakeWaitDimmer();
        auto* looks = new CNewUserInfoPacket();
        // Despite its name, shapes is the hair dialog here, not the figure dialog that Ok checks.
        // Without it the packet goes out with the values it was constructed with.
        if (const auto* shapes = DialogOfKind<CharSelectDialog>(kHairKind)) {
            looks->firstChoice = shapes->GetShape();
            looks->secondChoice = static_cast<uint8_t>(shapes->GetHairStyle());
            const Color colour = shapes->GetHairColor();
            looks->colour[0] = colour.r;
            looks->colour[1] = colour.g;
            looks->colour[2] = colour.b;
        }
        Send(looks);
        state_ = kLooksSent;
        return;
    }
    // The looks were accepted.
    const std::u16string userId = TextOf(kUserId);
    // The user id is copied before this call because the login dialog needs it after the form's
    // fields have been detached.
    CloseAll();
    if (language_ == 3) {
        auto* login = new LoginDialogPane(owner_, 1, userId.c_str());
        // The menu hears the login dialog's 'LDun' (it went away).
        auto* subject = dynamic_cast<SubjectObserver*>(static_cast<Pane*>(login));
        // The cast goes through Pane because the observer side is looked up at run time. If either
        // side is null the login dialog still opens, but the menu is not attached to it.
        auto* observer = owner_ ? dynamic_cast<SubjectObserver*>(static_cast<Pane*>(owner_)) : nullptr;
        if (subject && observer) subject->Attach(observer, kLoginGone);
        if (!text.empty()) {
            new AlertPane(text.c_str(), login, 0, -1, nullptr);
        }
    }
}

// The three dialogs are detached before their holder closes. OnAccountResult and Cancel still read
// members afterwards, so detaching must leave this object alive until they return.
void MakeInfoDialog::CloseAll() {
    if (SkinMan* skins = SkinMan::Instance()) {
        for (int32_t kind : {kKind, kHairKind, kShapeKind}) {
            skins->DetachDialog(kind, true);
        }
        skins->CloseHolder(kHolder);
    }
}

void MakeInfoDialog::Cancel() {
    CloseAll();
    // In language 3 giving up the account ends the program; in the others the dialogs just close.
    if (language_ == 3) {
        if (Application* app = Application::Instance()) app->RequestQuit();
    }
}

// A key press is consumed even when it has no meaning here, so it does not travel on to panes
// behind. Enter and Escape act through the buttons and have no effect while those are disabled.
bool MakeInfoDialog::OnKeyEvent(Event* event) {
    if (!event || event->kind != EventKind::KeyDown) return false;
    switch (event->key) {
    case kTab: StepFocus(*this, focus_, (event->modifiers & Modifier::Shift) != 0); break;
    case kReturn: PressFromKeyboard(*this, kOk); break;
    case kEscape: PressFromKeyboard(*this, kCancel); break;
    default: break;
    }
    return true;
}

bool MakeInfoDialog::IsMouseOver() const {
    return IsMouseInParentRect();
}

// Works on a dialog and focus number passed in, so it is not tied to this form. The old control
// loses key input first, even if the new one cannot take it; focus then keeps its old number, and
// a later Tab continues from there.
void MakeInfoDialog::MoveFocus(DialogPane& dialog, int32_t& focus, int32_t index) {
    if (ControlPane* old = dialog.GetControl(focus)) {
        old->OnKillFocus();
        old->SetInputFlags(InputClass::Key, 0);
    }
    ControlPane* next = index == -1 ? nullptr : dialog.GetControl(index);
    if (next && next->IsFocusable()) {
        next->OnSetFocus();
        next->SetInputFlags(InputClass::Key, InputClass::Key);
        focus = index;
    }
}

// Walks in a ring and skips controls that cannot take focus or are disabled. With 10 controls,
// backward from 0 gives (0 + 10 - 1) % 10 = 9 and forward from 9 gives 0; adding n keeps the
// remainder from going negative. From -1 the walk starts at either end, and the step count ends
// it, since the start is not met again.
void MakeInfoDialog::StepFocus(DialogPane& dialog, int32_t& focus, bool backward) {
    const int32_t n = dialog.GetControlCount();
    if (n == 0) return;
    const int32_t start = focus;
    int32_t i = focus;
    for (int32_t step = 0; step < n; ++step) {
        if (i == -1)
            i = backward ? n - 1 : 0;
        else
            i = backward ? (i + n - 1) % n : (i + 1) % n;
        const ControlPane* c = dialog.GetControl(i);
        if (c && c->IsFocusable() && c->IsEnabled()) {
            MoveFocus(dialog, focus, i);
            return;
        }
        if (i == start) return;
    }
}

// Imitates a click: the button is drawn pressed, held, drawn released, and then its command runs.
// A disabled button does nothing, which is how Enter respects the OK rule.
void MakeInfoDialog::PressFromKeyboard(DialogPane& dialog, int32_t button) {
    ControlPane* control = dialog.GetControl(button);
    if (!control || !control->IsEnabled()) return;
    PaneMan* panes = PaneMan::Instance();
    if (panes) panes->PushModal(&dialog);
    control->SetPressed(0);
    Redraw();
    ModalDialogPane::HoldPressedLook();
    control->SetPressed(-1);
    Redraw();
    // The dialog is still used after its command, for UpdateControls and for leaving the modal
    // stack. A command that closes the dialog must therefore not destroy it on the spot.
    dialog.OnCommand(button, 0);
    dialog.UpdateControls();
    if (panes) panes->RemoveModal(&dialog);
}
