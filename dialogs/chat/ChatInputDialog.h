// The chat window at the bottom of the game screen: a chat line with a box in front of it that
// names where the line goes (the group, a channel, a whisper partner), four mode buttons, and the
// history of the last 500 lines said and received, which records the server's lines also while
// it is collapsed. Collapsed, only the chat line stays and the overlay (MessageScrollPane) shows
// the newest lines above it. The typed line leaves by the mode; what the server accepts comes
// back as its own message. Made by the entry into the world (skin kind 8), deleted on the way
// out.
#pragma once

#include <cstdint>
#include <string>

#include "app/Singleton.h"
#include "dialogs/chat/LogLines.h"
#include "ui/controls/ListPane.h"
#include "ui/core/PaneRef.h"
#include "ui/dialogs/DialogPane.h"

class TextEditControlPane;
class WhisperTargetDialog;

class ChatInputDialog : public ModelessDialogPane, public Singleton<ChatInputDialog> {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kKind = 8;
    // Notices to its observers: a game text for the overlay ("StyleStr", "InitColor"), the chat
    // line closed, the dialog going.
    static constexpr uint32_t kAddLineNotice = 'CIam';
    static constexpr uint32_t kLineClosedNotice = 'CIse';
    static constexpr uint32_t kRemovedNotice = 'CIrm';
    static constexpr uint32_t kLineClosed = 'CIrn';
    static constexpr uint32_t kLineOpen = 'CIro';
    static constexpr int32_t kMaxHistoryRows = 500;
    // Controls of the skin dialog.
    static constexpr int32_t kBackground = 0;
    static constexpr int32_t kHistoryHost = 1;
    static constexpr int32_t kModeButtons = 2;
    static constexpr int32_t kChatLine = 3;
    static constexpr int32_t kTargetBox = 4;
    // Language strings: after a chosen partner's name; the group's label; channel n's label is
    // kChannelString + n.
    static constexpr int kPartnerNoticeString = 79;
    static constexpr int kGroupString = 89;
    static constexpr int kChannelString = 481;

    enum Mode : int32_t { kSay = -1, kNone = 0, kGroup = 1, kChannel = 2, kWhisper = 3 };

    using History = ListPane<LogLine>;

    ChatInputDialog();
    ~ChatInputDialog() override;

    // The player's chat key: the line opens.
    void StartInput() { SetInputOpen(true); }
    void SetInputOpen(bool open);
    // A partner picked from a list: whisper mode with this partner, the line open.
    void SetWhisperTarget(const char16_t* name);
    // The partner the whisper picker chose; the mode stays.
    void SetWhisperName(const char16_t* name);
    // The chat line takes the room the target box's text leaves.
    void LayoutTargetBox();
    // A game text into the log that shows: the history while expanded, else the overlay.
    void AddStyledLine(const char16_t* markup, const Color* initial);
    bool HasOwnLog() const { return expanded_; }

    bool IsInputOpen() const { return inputState_ == kLineOpen; }
    int32_t GetMode() const { return mode_; }
    int32_t GetPreviousMode() const { return previousMode_; }
    int32_t GetChannel() const { return channel_; }
    const std::u16string& GetWhisperName() const { return whisperName_; }
    History* GetHistory() const { return history_; }
    WhisperTargetDialog* GetPicker() const { return picker_.Get(); }

    void OnNotify(SubjectObserver* subject, Message* message) override;
    void OnCommand(int32_t index, int32_t part) override;
    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;
    // Expands (true) or collapses (false) the history; the pane itself stays shown while
    // collapsed, so its holder stays too.
    void Show(bool show) override;
    bool OnKeyEvent(Event* event) override;

private:
    TextEditControlPane* ChatLine() const;
    TextEditControlPane* TargetBox() const;
    // The target box's text for the mode; empty in the say mode.
    std::u16string ModeText() const;
    void Send(const std::u16string& text);
    void KillSlideTimers(uint32_t first);
    void TimeSlideSteps(uint32_t first, int32_t fromStep);
    void ClosePicker();
    // The mode buttons and the shortcut bar's chat button show the mode.
    void ShowModeButtons(int32_t mode);

    std::u16string whisperName_;
    std::u16string targetLabel_;
    uint32_t inputState_ = kLineClosed;
    int32_t mode_ = kSay;
    int32_t previousMode_ = kSay;
    int32_t channel_ = 2;
    bool expanded_ = true;
    Rect boxRect_, boxParentRect_, lineRect_, lineParentRect_;
    History* history_ = nullptr;
    PaneRef<WhisperTargetDialog> picker_;
};
