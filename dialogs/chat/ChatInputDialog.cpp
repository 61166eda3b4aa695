/*
 * Runs the chat window's typing, sending, whisper picking and sliding, and keeps the log rows.
 * SetInputOpen is the gate for typing: it suspends the world's key bindings while the line is
 * open, and Enter passes the text to Send before closing it. mode_ decides the recipient, and
 * previousMode_ is what a cancelled whisper picker falls back to. Server packets reach
 * HistoryListPane directly, while game texts come through AddStyledLine, which picks the log by
 * expanded_. Show only starts a slide; the timer steps change expanded_.
 */
#include "dialogs/chat/ChatInputDialog.h"

#include <algorithm>
#include <cwctype>
#include <vector>

#include "app/ActionTable.h"
#include "app/Event.h"
#include "app/LanguageMan.h"
#include "app/Message.h"
#include "app/UITrace.h"
#include "app/UserProfile.h"
#include "dialogs/KeyBindingPane.h"
#include "dialogs/chat/ChatKeys.h"
#include "dialogs/chat/MessageScrollPane.h"
#include "dialogs/chat/WhisperTargetDialog.h"
#include "dialogs/community/GroupMemberDialog.h"
#include "graphics/FontImageLib.h"
#include "net/packets/CSayPacket.h"
#include "net/packets/CWhisperPacket.h"
#include "net/packets/SMessagePacket.h"
#include "net/packets/SSayPacket.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/controls/ScrollPane.h"
#include "ui/controls/ScrollableControlPane.h"
#include "ui/core/MessageTypes.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/SkinMan.h"
#include "ui/text/TextEditControlPane.h"
#include "world/MapPane.h"
#include "world/SayObject.h"

DEFINE_CLASS_RECORD(ChatInputDialog, ModelessDialogPane)

namespace {

// The most characters a line, a target or a partner's name takes.
constexpr size_t kChatTextLength = 255;
constexpr size_t kPartnerNameLength = 127;
// The slide's steps, each 10 ms after the one before.
constexpr uint32_t kExpandTimers[] = {'CIoa', 'CIob', 'CIoc', 'CIod', 'CIoe'};
constexpr uint32_t kCollapseTimers[] = {'CIca', 'CIcb', 'CIcc', 'CIcd', 'CIce'};
constexpr int32_t kSlideSteps = 5;
constexpr uint32_t kSlideStepMs = 10;
// The history's rows lie in this band below its top; the first row of a message starts further
// right than the rows continuing it.
constexpr int32_t kHistoryBandTop = 24;
constexpr int32_t kHistoryBandBottom = 84;
constexpr int32_t kFirstRowIndent = 20;
constexpr Color kPartnerNoticeColor{255, 255, 0, 255};
// The exchange dialog's skin kind: while it shows, whisper mode opens no picker.
constexpr int32_t kExchangeKind = 21;

std::u16string ChatString(int number) {
    LanguageMan* language = LanguageMan::Instance();
    return language ? std::u16string(language->GetString(number)) : std::u16string();
}

// Both strings must end together: "Ann" matches "ANN" but not "Anna". b is null-terminated, so the
// zero test in the loop keeps the index from running past its end.
bool SameNameIgnoringCase(std::u16string_view a, const char16_t* b) {
    size_t i = 0;
    for (; i < a.size(); ++i) {
        if (b[i] == 0) return false;
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i]))) return false;
    }
    return b[i] == 0;
}

// The scrolling history: every line said and received, whether the dialog shows or not.
class HistoryListPane final : public ChatInputDialog::History {
public:
    HistoryListPane(int32_t cellWidth, int32_t cellHeight) : ChatInputDialog::History(cellWidth, cellHeight, 0, 1, 1) {}

    void ClearUserScrolled() { userScrolled_ = false; }
    bool IsUserScrolled() const { return userScrolled_; }

    // Wraps the text to the width beside the scroll bar and appends the rows. When the total would
    // pass 500, as many of the oldest rows go as new ones come in: with 498 rows and 3 new ones, 3
    // are dropped and the count stays 498. Null text adds nothing.
    void AddLines(const char16_t* text, const Color* initial, uint32_t runCount, const StyleRun* runs) {
        if (!text) return;
        if (UITrace::IsOn()) UITrace::Record("log history " + LogLines::PlainText(text));
        Rect area;
        GetContentArea(&area);
        made_.clear();
        LogLines::Split(text, area.Width() - GetBarWidthValue(), initial ? *initial : Color{}, runCount, runs, &made_,
                        ChatInputDialog::kMaxHistoryRows);
        const int32_t adding = static_cast<int32_t>(made_.size());
        if (GetCount() + adding > ChatInputDialog::kMaxHistoryRows) RemoveRange(0, std::min(adding, GetCount()));
        rows_.insert(rows_.end(), made_.begin(), made_.end());
        // The scroll range must take in the new rows before ScrollLastIntoView clamps to it.
        UpdateScrollBars();
        // The view follows new rows only while no part has the focus and the player has not
        // scrolled.
        if (GetFocusPart() == -1 && !userScrolled_) ScrollLastIntoView();
    }

    void ScrollLastIntoView() {
        if (GetCount() == 0) return;
        Rect area;
        GetContentArea(&area);
        Rect cell;
        GetCellRect(GetCount() - 1, &cell);
        // The whole last row comes in, not only its middle: the band is rarely a whole number of
        // rows, and a row let in by its middle loses its descenders at the band's bottom.
        const int16_t old = GetScrollPos(0);
        int32_t wanted = old;
        // Both divisions round up to whole rows: with 14-pixel rows, a last row ending 20 pixels
        // below the area gives (20 - 1) / 14 + 1 = 2 rows.
        if (cell.top < area.top)
            wanted -= (area.top - cell.top - 1) / grid_.rowHeight + 1;
        else if (cell.bottom > area.bottom)
            wanted += (cell.bottom - area.bottom - 1) / grid_.rowHeight + 1;
        wanted = std::clamp<int32_t>(wanted, 0, GetScrollMaximum(0));
        if (wanted != old) SetScrollPos(0, old, static_cast<int16_t>(wanted));
    }

    // Returns false even after recording a line, so the packet is not claimed here.
    bool OnPacketEvent(Event* event) override {
        SPacket* packet = event->packet.get();
        if (const auto* message = dynamic_cast<const SMessagePacket*>(packet))
            OnMessagePacket(*message);
        else if (const auto* say = dynamic_cast<const SSayPacket*>(packet))
            OnSayPacket(*say);
        return false;
    }

    // The bar covers the left edge of the content area, so the text starts past its width.
    void DrawCell(int32_t, const LogLine& row, const Rect& cell) override {
        LogLines::Draw(row, cell.bottom, cell.left + GetBarWidthValue() + (row.firstLine ? kFirstRowIndent : 0));
    }

    // Places the bar along the left edge for the pane's full height but limits the rows to the 60
    // pixels from 24 to 84 below the top. The view and the scroll range depend on that area, so
    // they are refreshed after it is set.
    void SetRect(const Rect* rect) override {
        const Rect bar{rect->top, rect->left, rect->bottom, rect->left + GetBarWidthValue()};
        GetBar(0)->SetPosition(&bar);
        Pane::SetRect(rect);
        SetContentArea(Rect{rect->top + kHistoryBandTop, rect->left, rect->top + kHistoryBandBottom, rect->right});
        UpdateViewRect();
        UpdateScrollBars();
    }

    // Marks the scroll, after which AddLines leaves the view where it is until the input line
    // opens or closes.
    void OnNotify(SubjectObserver* subject, Message* message) override {
        if (message->code == ScrollPane::kScroll) userScrolled_ = true;
        ChatInputDialog::History::OnNotify(subject, message);
    }

private:
    // Kind 2 and hidden types leave no row; the rest take their type's colour.
    void OnSayPacket(const SSayPacket& say) {
        if (say.kind == 2 || SayObject::IsTypeHidden(say.kind)) return;
        Color color;
        SayObject::GetTypeColor(say.kind, color);
        AddLines(say.text.c_str(), &color, 0, nullptr);
    }

    // A whisper that is not suppressed is checked against the block list and then added in its
    // type's colour. Everything else, a suppressed whisper included, goes through
    // LogLines::AddMessage, which hands its lines back to AddLines.
    void OnMessagePacket(const SMessagePacket& message) {
        if (message.kind == MessageTypes::kWhisper && !MessageTypes::IsTypeSuppressed(MessageTypes::kWhisper)) {
            if (IsBlockedWhisper(message.text)) return;
            Color color;
            MessageTypes::GetTypeColor(message.kind, &color);
            AddLines(message.text.c_str(), &color, 0, nullptr);
            return;
        }
        LogLines::AddMessage(message.kind, message.text,
                             [this](const char16_t* text, const Color* initial, uint32_t runCount, const StyleRun* runs) {
                                 AddLines(text, initial, runCount, runs);
                             });
    }

    // A whisper from a name on the profile's block list is answered, never shown.
    static bool IsBlockedWhisper(const std::u16string& text) {
        const UserProfile* profile = UserProfile::Instance();
        // The sender's name is what stands before the first quotation mark, so Bob" hello gives
        // Bob. A text without the mark counts as not blocked.
        const size_t quote = text.find(u'"');
        if (!profile || quote == std::u16string::npos) return false;
        std::u16string_view name(text.data(), quote);
        // Cut to the length limit for character names; a negative limit counts as zero, and an
        // empty name matches nothing.
        name = name.substr(0, static_cast<size_t>(std::max(0, MaxCharacterNameLength)));
        if (name.empty()) return false;
        for (const auto& blocked : profile->blockWhisper) {
            if (!SameNameIgnoringCase(name, blocked)) continue;
            auto* reply = new CWhisperPacket();
            reply->kind = 1;
            reply->name = std::u16string(name);
            MapPane::Send(reply);
            return true;
        }
        return false;
    }

    // Set by a scroll notice, cleared by SetInputOpen when the line changes state.
    bool userScrolled_ = false;
    // The records of the line being added, kept between lines for their room.
    std::vector<LogLine> made_;
};

}  // namespace

// Builds the controls from the skin, puts the history into its host and starts expanded with the
// line closed. A control the skin lacks comes back null from its cast, and the work on it is
// skipped.
ChatInputDialog::ChatInputDialog() {
    if (SkinMan* skins = SkinMan::Instance()) skins->BuildDialog(kKind, this, nullptr, nullptr);
    if (TextEditControlPane* line = ChatLine()) line->OnKillFocus();
    FontImageLib* fonts = FontImageLib::Instance();
    const int32_t lineHeight = fonts ? std::max(0, fonts->GetLineHeight()) : 0;
    if (auto* host = dynamic_cast<ScrollableControlPane*>(GetControl(kHistoryHost))) {
        Rect r;
        host->GetRect(&r);
        history_ = new HistoryListPane(r.Width(), lineHeight);
        host->SetPane(history_);
    }
    // The last frame is the fully expanded one, in step with expanded_ starting as true.
    if (auto* background = dynamic_cast<ImageControlPane*>(GetControl(kBackground)))
        background->SetFrame(static_cast<int16_t>(background->GetFrameCount() - 1));
    // The skin's own rectangles are saved before LayoutTargetBox moves anything. Later layouts
    // start from these again, so their shifts do not add up.
    if (TextEditControlPane* box = TargetBox()) {
        box->SetMaxLength(static_cast<int16_t>(MaxCharacterNameLength));
        box->GetRect(&boxRect_);
        box->GetParentRect(&boxParentRect_);
    }
    if (TextEditControlPane* line = ChatLine()) {
        line->GetRect(&lineRect_);
        line->GetParentRect(&lineParentRect_);
    }
    LayoutTargetBox();
}

// Observers hear of the end first, while the picker and the published instance still exist. The
// picker is detached because it holds this dialog as an observer, and the key bindings are
// released in case the line was still open.
ChatInputDialog::~ChatInputDialog() {
    Message removed(kRemovedNotice);
    Notify(&removed);
    ClosePicker();
    if (KeyBindingPane* keys = KeyBindingPane::Instance()) keys->SetSuspended(true, this);
    Unpublish();
}

TextEditControlPane* ChatInputDialog::ChatLine() const {
    return dynamic_cast<TextEditControlPane*>(GetControl(kChatLine));
}

TextEditControlPane* ChatInputDialog::TargetBox() const {
    return dynamic_cast<TextEditControlPane*>(GetControl(kTargetBox));
}

std::u16string ChatInputDialog::ModeText() const {
    switch (mode_) {
    case kGroup:
    case kChannel: return targetLabel_;
    case kWhisper: return whisperName_;
    default: return {};
    }
}

// Opening and closing both let the history follow new lines again and clear the typed text, so a
// caller must read the line before closing it. Asking for the state that already holds returns at
// once and keeps what is typed.
void ChatInputDialog::SetInputOpen(bool open) {
    if (open == IsInputOpen()) return;
    if (auto* history = static_cast<HistoryListPane*>(history_)) {
        history->ClearUserScrolled();
        if (history->GetFocusPart() == -1) history->ScrollLastIntoView();
    }
    TextEditControlPane* line = ChatLine();
    TextEditControlPane* box = TargetBox();
    KeyBindingPane* keys = KeyBindingPane::Instance();
    if (open) {
        inputState_ = kLineOpen;
        if (line) {
            line->Clear();
            line->OnSetFocus();
        }
        if (box) {
            box->Clear();
            const std::u16string text = ModeText();
            if (!text.empty()) box->SetText(text.c_str());
        }
        if (keys) keys->SetSuspended(false, this);
        UITrace::Record("chat open");
        return;
    }
    inputState_ = kLineClosed;
    if (line) {
        line->Clear();
        line->OnKillFocus();
    }
    if (box) box->Clear();
    if (keys) keys->SetSuspended(true, this);
    UITrace::Record("chat closed");
    // Sent last, so that observers find the line closed and the bindings resumed.
    Message closed(kLineClosedNotice);
    Notify(&closed);
}

// Cuts the line to 255 characters and addresses it by the mode. Group, channel and partner lines
// all travel as whisper packets: to "!!", to "!2" for channel 2, or to the partner's name. Mode
// kNone, or whisper mode without a partner, sends nothing.
void ChatInputDialog::Send(const std::u16string& text) {
    const std::u16string line = text.substr(0, kChatTextLength);
    const auto whisper = [&](std::u16string target) {
        auto* packet = new CWhisperPacket();
        packet->name = target.substr(0, kChatTextLength);
        packet->text = line;
        MapPane::Send(packet);
    };
    switch (mode_) {
    case kSay: {
        auto* packet = new CSayPacket();
        packet->text = line;
        MapPane::Send(packet);
        return;
    }
    // Without a panel the server decides; with one, a line to an empty group stays here.
    case kGroup: {
        const GroupMemberDialog* group = GroupMemberDialog::Instance();
        if (!group || group->GetMemberCount() > 0) whisper(u"!!");
        return;
    }
    case kChannel: {
        const std::string number = std::to_string(channel_);
        whisper(u"!" + std::u16string(number.begin(), number.end()));
        return;
    }
    case kWhisper:
        if (!whisperName_.empty()) whisper(whisperName_);
        return;
    default: return;
    }
}

// While the line is closed no key is handled here. Enter and Escape count only without Alt, Ctrl
// and Shift, so Shift+Enter goes to the text pane like an ordinary key.
bool ChatInputDialog::OnKeyEvent(Event* event) {
    if (!IsInputOpen()) return false;
    TextEditControlPane* line = ChatLine();
    if (event->kind == EventKind::Character) return line && line->GetTextPane()->OnKeyEvent(event);
    if (event->kind != EventKind::KeyDown) return false;
    const uint8_t modifiers = event->modifiers & (Modifier::Alt | Modifier::Ctrl | Modifier::Shift);
    if (event->key == ChatKeys::kEnter && modifiers == 0) {
        // The text goes out before SetInputOpen clears it; an empty line is just closed.
        if (line && !line->IsEmpty()) Send(line->GetText());
        SetInputOpen(false);
        return true;
    }
    if (event->key == ChatKeys::kEscape && modifiers == 0) {
        SetInputOpen(false);
        return true;
    }
    if (event->modifiers & Modifier::Alt) {
        const UserProfile* profile = UserProfile::Instance();
        const int32_t action = profile ? profile->FindKeyAction(static_cast<int32_t>(profile->autoChat), event) : -1;
        if (action == kActionInputChat)
            SetInputOpen(true);
        else
            ChatKeys::SwitchMode(this, action, expanded_);
        // Alt combinations are reported as not taken, even when they have switched the mode.
        return false;
    }
    // Every other key stays with the chat line, so that the world never sees what is typed.
    if (line) line->GetTextPane()->OnKeyEvent(event);
    return true;
}

// Closes the picker only if it is still the current one. Detaching comes before Close, so that a
// cancel notice cannot reach OnNotify and change mode_; the caller decides what the mode becomes.
void ChatInputDialog::ClosePicker() {
    WhisperTargetDialog* picker = picker_.Get();
    if (picker && WhisperTargetDialog::Instance() == picker) {
        picker->Detach(this, WhisperTargetDialog::kCancelledNotice);
        picker->Close();
    }
    picker_.Reset();
}

void ChatInputDialog::ShowModeButtons(int32_t mode) {
    if (const ChatKeys::Mode* row = ChatKeys::OfMode(mode)) ChatKeys::ShowMode(this, *row, expanded_);
}

// Part 1 chooses say, 2 the group, 3 a channel and 4 a whisper partner. Any command, even from
// another control, first closes an open picker and takes back the mode it was opened from.
void ChatInputDialog::OnCommand(int32_t index, int32_t part) {
    if (picker_ && WhisperTargetDialog::Instance() == picker_.Get()) {
        ClosePicker();
        mode_ = previousMode_;
    }
    if (index != kModeButtons || part < 1 || part > 4) return;
    if (part == 4) {
        // Whisper mode begins before a partner is chosen, and previousMode_ keeps the way back for
        // a cancel. While the exchange dialog shows, the mode changes but the line, the box and
        // the picker are left alone.
        previousMode_ = mode_;
        mode_ = kWhisper;
        if (SkinMan* skins = SkinMan::Instance(); skins && skins->IsDialogVisible(kExchangeKind)) return;
        if (TextEditControlPane* line = ChatLine()) {
            // LayoutTargetBox may have moved both controls to suit a short label, so the skin's
            // places are put back.
            line->SetPosition(&lineParentRect_);
            line->SetRect(&lineRect_);
        }
        if (TextEditControlPane* box = TargetBox()) {
            box->SetPosition(&boxParentRect_);
            box->SetRect(&boxRect_);
        }
        SetInputOpen(false);
        auto* picker = new WhisperTargetDialog();
        picker->Attach(this, WhisperTargetDialog::kCancelledNotice, 0);
        picker_ = picker;
        return;
    }
    previousMode_ = mode_;
    if (part == 1) {
        mode_ = kSay;
        targetLabel_.clear();
    } else if (part == 2) {
        mode_ = kGroup;
        targetLabel_ = ChatString(kGroupString);
    } else {
        // The channel moves on only when channel mode was already on, in the order 2, 1, 3, 2:
        // from 2, (2 + 1) % 3 + 1 = 1. Coming from another mode shows the last channel again.
        if (mode_ == kChannel) channel_ = (channel_ + 1) % 3 + 1;
        mode_ = kChannel;
        targetLabel_ = ChatString(kChannelString + channel_) + u":";
    }
    // Laid out first: the box takes no more text than its width holds.
    LayoutTargetBox();
    // SetInputOpen returns early on an open line and would leave the old label, so the box is
    // refilled here.
    if (IsInputOpen()) {
        if (TextEditControlPane* box = TargetBox()) {
            box->Clear();
            const std::u16string text = ModeText();
            if (!text.empty()) box->SetText(text.c_str());
        }
    }
    SetInputOpen(true);
}

// A cancelled picker brings back the mode that was on before it. The buttons need no change when
// that was whisper mode too.
void ChatInputDialog::OnNotify(SubjectObserver* subject, Message* message) {
    if (message->code == WhisperTargetDialog::kCancelledNotice) {
        if (previousMode_ != kWhisper) ShowModeButtons(previousMode_);
        mode_ = previousMode_;
        return;
    }
    DialogPane::OnNotify(subject, message);
}

// Null counts as an empty name, and a long one is cut to 127 characters. The notice goes straight
// into the history, even while that is collapsed, and is not sent to observers.
void ChatInputDialog::SetWhisperName(const char16_t* name) {
    whisperName_ = std::u16string(name ? name : u"").substr(0, kPartnerNameLength);
    if (auto* history = static_cast<HistoryListPane*>(history_)) {
        const std::u16string notice = whisperName_ + ChatString(kPartnerNoticeString);
        history->AddLines(notice.c_str(), &kPartnerNoticeColor, 0, nullptr);
    }
}

// The name must be stored before the profile's whisper history, the layout and the box read
// whisperName_. The box is filled here because SetInputOpen does that only when the line was
// closed.
void ChatInputDialog::SetWhisperTarget(const char16_t* name) {
    ClosePicker();
    ShowModeButtons(kWhisper);
    previousMode_ = mode_;
    mode_ = kWhisper;
    SetWhisperName(name);
    if (UserProfile* profile = UserProfile::Instance()) profile->AddWhisperHistory(whisperName_.c_str());
    LayoutTargetBox();
    if (TextEditControlPane* box = TargetBox()) {
        box->Clear();
        box->SetText(whisperName_.c_str());
    }
    SetInputOpen(true);
}

// Moves the line's left edge and the box's right edge left by the same distance, so the line gains
// what the box gives up.
void ChatInputDialog::LayoutTargetBox() {
    FontImageLib* fonts = FontImageLib::Instance();
    TextEditControlPane* line = ChatLine();
    TextEditControlPane* box = TargetBox();
    if (!fonts || !line || !box) return;
    uint16_t cellWidth = 0, cellHeight = 0;
    fonts->GetCellSize(&cellWidth, &cellHeight);
    const std::u16string& text = mode_ == kWhisper ? whisperName_ : targetLabel_;
    const int32_t width = fonts->GetTextWidth(text.c_str(), static_cast<int32_t>(text.size()));
    // A label wider than the room the box keeps leaves the box as the skin laid it out.
    const int32_t d = std::max(0, 6 * cellWidth - width + (mode_ == kWhisper ? 0 : 9));
    // With 6-pixel cells and a 20-pixel channel label, d is 36 - 20 + 9 = 25; a partner's name of
    // that width gives 16. A 50-pixel label would give -5, which is raised to 0.
    Rect linePlace = lineParentRect_;
    linePlace.left -= d;
    line->SetPosition(&linePlace);
    Rect boxPlace = boxParentRect_;
    boxPlace.right -= d;
    box->SetPosition(&boxPlace);
}

// The markup is parsed with the initial colour as its start; null counts as empty. While collapsed
// the line goes to the observers alone, and the history keeps no copy of it.
void ChatInputDialog::AddStyledLine(const char16_t* markup, const Color* initial) {
    const Color start = initial ? *initial : Color{};
    const StyledString styled(markup ? markup : u"", start);
    if (expanded_) {
        if (auto* history = static_cast<HistoryListPane*>(history_))
            history->AddLines(styled.GetText(), &start, static_cast<uint32_t>(styled.GetRunCount()), styled.GetRuns());
        return;
    }
    Message added(kAddLineNotice);
    // The message points at the local string, which ends with this call, so observers must be done
    // with it before Notify returns.
    added.AddPointer(u"StyleStr", const_cast<StyledString*>(&styled));
    added.AddColor(u"InitColor", start);
    Notify(&added);
}

// The argument only names the set: the first expand id means the expand timers, any other value
// the collapse timers.
void ChatInputDialog::KillSlideTimers(uint32_t first) {
    PaneMan* panes = PaneMan::Instance();
    if (!panes) return;
    const uint32_t* ids = first == kExpandTimers[0] ? kExpandTimers : kCollapseTimers;
    for (int32_t k = 0; k < kSlideSteps; ++k) panes->KillTimer(this, static_cast<int32_t>(ids[k]), false, 0, false, 0);
}

// Delays count from step 0 whatever fromStep is: starting at step 3 times steps 3 and 4 at 40 and
// 50 ms. From 5 upwards no timer is set.
void ChatInputDialog::TimeSlideSteps(uint32_t first, int32_t fromStep) {
    PaneMan* panes = PaneMan::Instance();
    if (!panes) return;
    const uint32_t* ids = first == kExpandTimers[0] ? kExpandTimers : kCollapseTimers;
    for (int32_t k = std::max(0, fromStep); k < kSlideSteps; ++k)
        panes->SetTimer(this, ids[k], static_cast<uint32_t>(k + 1) * kSlideStepMs, 0, 0);
}

// Can turn a running slide around. The opposite timers are stopped first, or a leftover step would
// still change expanded_ and the controls. expanded_ itself changes in OnTimer, so HasOwnLog may
// still give the old answer when this returns.
void ChatInputDialog::Show(bool show) {
    auto* background = dynamic_cast<ImageControlPane*>(GetControl(kBackground));
    const int32_t frames = background ? background->GetFrameCount() : 1;
    const int32_t frame = background ? background->GetFrame() : 0;
    if (show) {
        if (background) background->Show(true);
        KillSlideTimers(kCollapseTimers[0]);
        MessageScrollPane::Destroy();
        if (frame == 0) {
            Pane::Show(true);
            if (background) background->SetFrame(0);
            TimeSlideSteps(kExpandTimers[0], 0);
        } else {
            // A partly open background goes on from its own frame: at frame 2, steps 2 to 4
            // remain.
            TimeSlideSteps(kExpandTimers[0], frame);
        }
        return;
    }
    KillSlideTimers(kExpandTimers[0]);
    if (background) background->Show(false);
    if (frame == frames - 1) {
        // From full size the controls are hidden at once; the collapse steps bring the line and
        // the box back.
        for (int32_t i = 0; i < GetControlCount(); ++i)
            if (i != kBackground) GetControl(i)->Show(false);
        if (background) background->SetFrame(static_cast<int16_t>(frames - 1));
        TimeSlideSteps(kCollapseTimers[0], 0);
    } else {
        // With 5 frames and frame 2 showing, 5 - 2 = 3, so only steps 3 and 4 are timed.
        TimeSlideSteps(kCollapseTimers[0], frames - frame);
    }
}

// Expand step k shows frame k, and the last step brings in the controls and makes the history the
// log that shows. Ids of neither slide go to the base class.
void ChatInputDialog::OnTimer(uint32_t id, uint32_t a, uint32_t b) {
    auto* background = dynamic_cast<ImageControlPane*>(GetControl(kBackground));
    for (int32_t k = 0; k < kSlideSteps; ++k) {
        if (id == kExpandTimers[k]) {
            if (background) background->SetFrame(static_cast<int16_t>(k));
            if (k == kSlideSteps - 1) {
                for (int32_t i = 0; i < GetControlCount(); ++i)
                    if (i != kBackground) GetControl(i)->Show(true);
                expanded_ = true;
            }
            return;
        }
        if (id == kCollapseTimers[k]) {
            const int32_t frames = background ? background->GetFrameCount() : 1;
            if (background) background->SetFrame(static_cast<int16_t>(frames - k));
            // Each collapse step does this work, not just the first, because a slide that was
            // turned around may begin at a later step.
            MessageScrollPane::Create();
            if (ControlPane* line = GetControl(kChatLine)) line->Show(true);
            if (ControlPane* box = GetControl(kTargetBox)) box->Show(true);
            if (k == kSlideSteps - 1 && background) background->Show(false);
            expanded_ = false;
            return;
        }
    }
    ModelessDialogPane::OnTimer(id, a, b);
}
