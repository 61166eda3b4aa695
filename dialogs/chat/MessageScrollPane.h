// The chat log overlay: while the chat line's history is collapsed, the newest lines said and
// received show above the chat line, without a frame, taking no mouse or key. It exists only
// then: the chat dialog makes it as its history collapses and ends it as the history opens; it
// also goes when the chat dialog goes, the player leaves the game or the view drops the dialogs.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "app/SubjectObserver.h"
#include "dialogs/chat/LogLines.h"
#include "ui/core/Pane.h"

class MessageScrollPane : public SubjectObserver, public Pane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kLayer = 2;
    static constexpr Rect kPlace{410, 126, 530, 558};
    static constexpr int32_t kWrapWidth = 432;
    static constexpr int32_t kHeight = 120;
    static constexpr int32_t kLineGap = 2;

    // Makes the one overlay when there is none.
    static void Create();
    // Ends the overlay when there is one.
    static void Destroy();
    static MessageScrollPane* Instance() { return instance_; }

    // The text's wrapped lines at the newest end; the oldest give way first.
    void AddLine(const char16_t* text, const Color* initial, uint32_t runCount, const StyleRun* runs);
    int32_t GetCapacity() const { return capacity_; }
    const std::deque<LogLine>& GetLines() const { return lines_; }

    void OnNotify(SubjectObserver* subject, Message* message) override;
    // Takes what it shows and passes every packet on.
    bool OnPacketEvent(Event* event) override;
    void Draw(int32_t top, int32_t left) override;

private:
    MessageScrollPane();
    ~MessageScrollPane() override;

    static inline MessageScrollPane* instance_ = nullptr;
    std::deque<LogLine> lines_;
    // The records of the line being added, kept between lines for their room.
    std::vector<LogLine> made_;
    int32_t capacity_ = 0;
    // The most lines kept: those a long message pushes above the overlay still show up to the
    // screen's top; what lies beyond it would only cost drawing.
    size_t keep_ = 0;
    int32_t step_ = kLineGap;
};
