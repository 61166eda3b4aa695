/*
 * Turns the server's conversation steps into dialogs and the player's choice into a reply.
 * OnPacketEvent passes a step to OpenMerchantDialog, which clears the dialog of that skin kind,
 * creates the class for the step's sub-code and has SkinMan show it. The constructors call Build
 * for the controls and the text; later a link, a button or Enter takes a packet from MakeReply,
 * adds the step's own fields, sends it and hides the dialog. The two text steps share one skin
 * kind and the two input steps another, so a step also replaces its sibling's dialog.
 */
#include "dialogs/skills/NPCMessageDialog.h"

#include <string>
#include <vector>

#include "app/Event.h"
#include "dialogs/skills/NPCItemsDialog.h"
#include "graphics/Canvas.h"
#include "graphics/FontImageLib.h"
#include "graphics/Screen.h"
#include "net/packets/CMerchantPacket.h"
#include "net/packets/SMerchantPacket.h"
#include "ui/controls/ButtonControlPane.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/SkinMan.h"
#include "ui/text/TextEditControlPane.h"
#include "world/MapPane.h"

DEFINE_CLASS_RECORD(NPCMessageDialog, ModelessDialogPane)

namespace {

// The steps' kinds, as the server numbers them.
constexpr uint8_t kTextStep = 0;
constexpr uint8_t kArgTextStep = 1;
constexpr uint8_t kInputStep = 2;
constexpr uint8_t kArgInputStep = 3;
constexpr uint8_t kWaresStep = 4;
constexpr uint8_t kOwnItemsStep = 5;
constexpr int32_t kLinkGap = 2;
constexpr size_t kMaxTyped = 255;
constexpr int32_t kCloseFirst = 1;
constexpr int32_t kCloseSecond = 2;
constexpr int32_t kSend = 1;
constexpr int32_t kDismiss = 2;

// One limit of 255 UTF-16 units serves link captions, echoed arguments and typed answers.
std::u16string CutArgument(const std::u16string& text) { return text.substr(0, kMaxTyped); }

// An answer link: the caption in the link's colour for its state, underlined.
class ButtonControl final : public ButtonControlPane {
public:
    ButtonControl(const char16_t* text, const Rect* rect) : ButtonControlPane(text, rect) {}

    void Draw(int32_t top, int32_t left) override {
        static constexpr Color kColours[] = {NPCMessageDialog::kLinkNormal, NPCMessageDialog::kLinkHover,
                                             NPCMessageDialog::kLinkPressed, NPCMessageDialog::kLinkDisabled};
        // LookOf's result is used directly as the index, so the table's order (normal, hover,
        // pressed, disabled) has to match the values it returns.
        const Color colour = kColours[LookOf(0)];
        Rect line;
        if (!DrawCaption(top, left, colour, &line)) return;
        Canvas* canvas = Canvas::GetCurrent();
        // The bottom edge is exclusive, so this is the last pixel row of the caption's rectangle.
        const Rect underline{line.bottom - 1, line.left, line.bottom, line.right};
        canvas->SetColor(colour);
        canvas->FillRect(&underline);
    }
};

// A step's dialog: what identifies the step, echoed in the answer.
class Merchant : public ModalDialogPane {
public:
    // Just records the step. The derived constructors call Build afterwards to get the controls.
    explicit Merchant(const SMerchantPacket& packet, int32_t skinKind)
        : kind_(packet.subCode), context_(packet.context), number_(packet.number), skinKind_(skinKind) {}

    // Makes a new packet with the step's identity filled in; value and texts are left for the
    // caller, which passes the packet on to MapPane::Send.
    CMerchantPacket* MakeReply() const {
        auto* reply = new CMerchantPacket();
        reply->kind = kind_;
        reply->context = context_;
        reply->number = number_;
        return reply;
    }

protected:
    void Build(const SMerchantPacket& packet) {
        if (SkinMan* skins = SkinMan::Instance()) skins->BuildDialog(skinKind_, this, nullptr, nullptr);
        if (auto* text = dynamic_cast<TextEditControlPane*>(GetControl(NPCMessageDialog::kTextBox)))
            text->SetStyledText(packet.text.c_str());
    }
    // Answering or closing keeps the dialog until the next step of its kind.
    void Hide() {
        // If a newer dialog has taken over this skin kind, hiding by kind would hide that one, so
        // this dialog then hides itself directly.
        if (SkinMan* skins = SkinMan::Instance(); skins && skins->GetDialog(skinKind_) == this)
            skins->ShowDialog(skinKind_, false);
        else
            Show(false);
    }

private:
    uint8_t kind_;
    uint8_t context_;
    uint32_t number_;
    int32_t skinKind_;
};

// A text with one link per answer under the text box; a link answers with the server's value
// for it. The argument step echoes its argument.
class MerchantText : public Merchant {
public:
    explicit MerchantText(const SMerchantPacket& packet) : Merchant(packet, NPCMessageDialog::kLinksKind) {
        // Build has to come before AddLinks, which places the links below the text box that Build
        // creates.
        Build(packet);
        AddLinks(packet.choices);
    }

    void OnCommand(int32_t index, int32_t) override {
        if (index == kCloseFirst || index == kCloseSecond) {
            Hide();
            return;
        }
        if (index < NPCMessageDialog::kFirstLink) return;
        // Command numbers of links start at 4, so command 6 picks values_[2]. This relies on the
        // links being added right after the skin's own controls.
        const auto at = static_cast<size_t>(index - NPCMessageDialog::kFirstLink);
        if (at >= values_.size()) return;
        CMerchantPacket* reply = MakeReply();
        reply->value = values_[at];
        // Lets a derived step add its fields before the packet leaves.
        FillTail(reply);
        MapPane::Send(reply);
        Hide();
    }

protected:
    // The plain text step has nothing to add; MerchantArgText puts its argument here.
    virtual void FillTail(CMerchantPacket*) const {}

private:
    void AddLinks(const std::vector<SMerchantPacket::Choice>& choices) {
        const ControlPane* box = GetControl(NPCMessageDialog::kTextBox);
        FontImageLib* fonts = FontImageLib::Instance();
        // Without a text box or fonts there are no links and values_ stays empty, so OnCommand
        // ignores any number from 4 on.
        if (!box || !fonts) return;
        Rect boxRect;
        box->GetParentRect(&boxRect);
        const int32_t lineHeight = fonts->GetLineHeight();
        int32_t bottom = boxRect.bottom;
        for (const SMerchantPacket::Choice& choice : choices) {
            const std::u16string text = CutArgument(choice.text);
            // Links are stacked downwards: with the box ending at 100 and a line height of 12, the
            // first covers 102 to 114 and the next 116 to 128. The right edge waits for the width
            // of the text.
            Rect link{bottom + kLinkGap, boxRect.left, bottom + kLinkGap + lineHeight, 0};
            link.right = link.left + fonts->GetTextWidth(text.c_str(), -1);
            AddControl(new ButtonControl(text.c_str(), &link));
            // Pushed together with its control so that the positions of links and values stay
            // equal.
            values_.push_back(choice.value);
            bottom = link.bottom;
        }
    }

    std::vector<uint16_t> values_;
};

class MerchantArgText final : public MerchantText {
public:
    // argument_ is set only after the base constructor has built the dialog. That is early enough,
    // because FillTail is first needed when a link is pressed.
    explicit MerchantArgText(const SMerchantPacket& packet)
        : MerchantText(packet), argument_(CutArgument(packet.argument)) {}

protected:
    void FillTail(CMerchantPacket* reply) const override { reply->firstText = argument_; }

private:
    std::u16string argument_;
};

// A text and a line to type the answer in: editable from the first tick after it opens; Enter
// or the send button answers, Esc leaves the line read-only.
class MerchantTextInput : public Merchant {
public:
    explicit MerchantTextInput(const SMerchantPacket& packet)
        : Merchant(packet, NPCMessageDialog::kInputKind), value_(packet.value) {
        Build(packet);
        if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, NPCMessageDialog::kInputTimer, 0, 0, 0);
        SetDefaultButton(kSend);
        SetCancelButton(kDismiss);
        // The keys wait for the first tick, with the line.
        SetInputFlags(InputClass::Key, 0);
    }

    // The dialog's own timer puts the focus on the input line and gives the dialog its keys back;
    // other timers go to the base class.
    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override {
        if (id != NPCMessageDialog::kInputTimer) {
            Merchant::OnTimer(id, a, b);
            return;
        }
        if (Line()) SetFocusControl(NPCMessageDialog::kInputLine);
        // Done even when the skin has no input line, so Enter can still answer, then with an empty
        // text.
        SetInputFlags(InputClass::Key, InputClass::Key);
    }

    bool OnKeyEvent(Event* event) override {
        if (!event || event->kind != EventKind::KeyDown) return false;
        if (event->key == kReturn) {
            SendAnswer();
            return true;
        }
        // Esc locks the line but is reported as not taken, like the other keys apart from Enter.
        if (event->key == kEscape)
            if (TextEditControlPane* line = Line()) line->SetEditable(0, 0);
        return false;
    }

    void OnCommand(int32_t index, int32_t) override {
        if (index == kSend)
            SendAnswer();
        else if (index == kDismiss)
            Dismiss();
    }

    // Answers with the step's value and the typed text. Afterwards the line and the dialog lose
    // their keys, because the hidden dialog lives on and another Enter must not send a second
    // answer.
    virtual void SendAnswer() {
        CMerchantPacket* reply = MakeReply();
        reply->value = value_;
        FillTail(reply, Typed());
        MapPane::Send(reply);
        if (TextEditControlPane* line = Line()) {
            line->SetInputFlags(InputClass::Key, 0);
            line->SetEditable(0, 0);
        }
        SetInputFlags(InputClass::Key, 0);
        Hide();
    }
    virtual void Dismiss() { Hide(); }

protected:
    // The plain input step sends the typed text first. The argument step overrides this to send
    // its argument first and the typed text second.
    virtual void FillTail(CMerchantPacket* reply, const std::u16string& typed) const { reply->firstText = typed; }

private:
    TextEditControlPane* Line() const {
        auto* line = dynamic_cast<TextEditControlPane*>(GetControl(NPCMessageDialog::kInputLine));
        // A static text control can pass the cast as well, so it is ruled out by its class record:
        // the answer has to come from a line that takes typing.
        return line && !line->IsKindOf(&StaticTextControlPane::classRecord) ? line : nullptr;
    }
    std::u16string Typed() const {
        const TextEditControlPane* line = Line();
        // Without an input line the answer is an empty text.
        return line ? CutArgument(line->GetText()) : std::u16string();
    }

    uint16_t value_;
};

class MerchantArgTextInput final : public MerchantTextInput {
public:
    explicit MerchantArgTextInput(const SMerchantPacket& packet)
        : MerchantTextInput(packet), argument_(CutArgument(packet.argument)) {}

protected:
    void FillTail(CMerchantPacket* reply, const std::u16string& typed) const override {
        reply->firstText = argument_;
        reply->secondText = typed;
    }

private:
    std::u16string argument_;
};

}  // namespace

NPCMessageDialog::NPCMessageDialog() {
    // Rect takes top, left, bottom, right, hence the height before the width.
    const Rect screen{0, 0, Screen::CurrentHeight(), Screen::CurrentWidth()};
    Register(&screen, nullptr, nullptr, kLayer);
    // Only the server's steps: the map beneath keeps every click.
    SetInputFlags(InputClass::All, InputClass::Network);
}

void NPCMessageDialog::Retire() {
    // Unpublishing comes first because CloseOrDelete may destroy the object at once, and nothing
    // of it may be used after that.
    Unpublish();
    CloseOrDelete();
}

bool NPCMessageDialog::OnPacketEvent(Event* event) {
    // A null event or a packet of another type leaves step null, and the message is then reported
    // as not taken.
    const auto* step = event ? dynamic_cast<const SMerchantPacket*>(event->packet.get()) : nullptr;
    return step && OpenMerchantDialog(*step);
}

int32_t NPCMessageDialog::SkinKindOf(uint8_t kind) {
    switch (kind) {
    case kTextStep:
    case kArgTextStep: return kLinksKind;
    case kInputStep:
    case kArgInputStep: return kInputKind;
    case kWaresStep: return NPCServerItemDialog::kKind;
    case kOwnItemsStep: return NPCClientItemDialog::kKind;
    default: return -1;
    }
}

bool NPCMessageDialog::OpenMerchantDialog(const SMerchantPacket& packet) {
    const int32_t skinKind = SkinKindOf(packet.subCode);
    // An unknown kind is turned down before any open dialog is touched.
    if (skinKind < 0) return false;
    SkinMan* skins = SkinMan::Instance();
    // Without a skin there is nowhere to show the step: it is taken all the same.
    if (!skins) return true;
    // The new dialog builds itself under the same skin kind, so the previous one has to make way
    // before the constructor runs.
    skins->DetachDialog(skinKind, true);
    switch (packet.subCode) {
    // The pointer is not kept here: the constructor passes the dialog to SkinMan through
    // BuildDialog, and ShowDialog below finds it by its kind.
    case kTextStep: new MerchantText(packet); break;
    case kArgTextStep: new MerchantArgText(packet); break;
    case kInputStep: new MerchantTextInput(packet); break;
    case kArgInputStep: new MerchantArgTextInput(packet); break;
    case kWaresStep: new NPCServerItemDialog(packet); break;
    // Just kind 5 can arrive here, because SkinKindOf refused everything above it. A kind added
    // there needs its own case here, or it would open the inventory list.
    default: new NPCClientItemDialog(packet); break;
    }
    skins->ShowDialog(skinKind, true);
    return true;
}
