// The input method's state shown in panes of the game's own, in layer 3 above the dialogs (the
// system's own windows stay hidden where it can hide them):
// - IMEPane, an invisible host that listens for the input-method events, opens and closes the
//   candidate list and remembers where it is to appear;
// - CandidatesPane, the numbered list of conversion candidates with the selection highlighted;
// - LangNamePane, a small label in the bottom-left corner with the input language's name, in the
//   Chinese language only.
// The composition string itself is drawn by the text-editing controls.
#pragma once

#include <cstdint>

#include "app/Color.h"
#include "app/Event.h"
#include "app/Singleton.h"
#include "ui/core/Pane.h"

class CandidatesPane;
class LangNamePane;

class IMEPane : public Singleton<IMEPane>, public Pane {
public:
    static constexpr int32_t kLayer = 3;
    static constexpr int kLangNameLanguage = 3;

    // The name is the input language's, shown by the label when there is one.
    explicit IMEPane(const char16_t* languageName);
    // Closes the candidate list and the label.
    ~IMEPane() override;

    // Where the candidate list opens (screen pixels): the text controls pass their drawing
    // origin whenever they draw their caret. An open list keeps its place. The desktop input
    // method's own candidate window, which cannot be hidden, is sent there too.
    void SetCandidatePosition(int32_t y, int32_t x);
    // A candidate list opens the list pane (which a second list event reaches directly); the
    // close event closes it.
    bool OnImeEvent(Event* event) override;

    CandidatesPane* GetCandidatesPane() const { return candidatesPane_; }
    LangNamePane* GetLangNamePane() const { return langNamePane_; }
    Point GetCandidatePosition() const { return Point{candidateY_, candidateX_}; }

private:
    LangNamePane* langNamePane_ = nullptr;
    CandidatesPane* candidatesPane_ = nullptr;
    int32_t candidateY_ = 0;
    int32_t candidateX_ = 0;
};

class CandidatesPane : public Pane {
public:
    static constexpr Color kFrameColor{0, 0, 0, 255};
    static constexpr Color kBackColor{255, 255, 255, 255};
    static constexpr Color kBarColor{0, 0, 255, 255};

    // Registers itself with an empty rectangle at the anchor (screen pixels).
    CandidatesPane(int32_t y, int32_t x);

    // Copies the list and lays the pane out beside the anchor, inside the screen: to its right,
    // or to its left when the right would reach the screen's edge.
    void SetCandidates(const CandidateList& candidates, int32_t selection);
    bool OnImeEvent(Event* event) override;
    // Space moves the highlight down (past the last row nothing is highlighted), Enter closes the
    // list; neither is consumed, so the key still reaches the focused control.
    bool OnKeyEvent(Event* event) override;
    void Draw(int32_t top, int32_t left) override;

    const CandidateList& GetCandidates() const { return candidates_; }
    int32_t GetSelection() const { return selection_; }

private:
    CandidateList candidates_;
    int32_t selection_ = 0;
    int32_t anchorY_;
    int32_t anchorX_;
};

class LangNamePane : public Pane {
public:
    static constexpr int kNameLength = 5;

    // The first five characters, in a box of whole font cells in the screen's bottom-left corner.
    void SetName(const char16_t* text);
    // An input-language change shows the event's text: keyboard layouts here name no IME.
    bool OnImeEvent(Event* event) override;
    void Draw(int32_t top, int32_t left) override;

    const char16_t* GetName() const { return name_; }

private:
    char16_t name_[kNameLength + 1] = {};
};
