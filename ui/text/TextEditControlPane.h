// Dialog text fields. TextEditControlPane is a single-line entry field: read-only until the
// dialog gives it the keyboard focus, then editable with its whole text selected.
// StaticTextControlPane is a read-only label that takes style markup. Both draw and edit through
// a TextEditForControl, a text pane that leaves the dialog keys (Tab, Esc and, unless asked for,
// Enter) to the dialog and reports every key it takes as a value change ('DGvc', old and new
// value 0); the control passes the editor's notifications on with itself as "Control".
#pragma once

#include <cstdint>

#include "ui/controls/ControlPane.h"
#include "ui/text/TextEditPane.h"

class TextEditForControl : public TextEditPane {
public:
    using TextEditPane::TextEditPane;
    void SetWantsReturn(uint32_t flag) { wantsReturn_ = flag; }
    uint32_t GetWantsReturn() const { return wantsReturn_; }
    bool OnKeyEvent(Event* event) override;

private:
    uint32_t wantsReturn_ = 0;
};

class TextEditControlPane : public ControlPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kFrameInset = 2;

    TextEditControlPane(const char16_t* text, uint32_t transparent, Color textColor, Color backColor, const Rect* rect,
                        uint32_t hasHorizontal, uint32_t hasVertical, uint32_t frame, int16_t widthFactor);
    ~TextEditControlPane() override;

    void OnNotify(SubjectObserver* subject, Message* message) override;
    void SetWantsReturn(uint32_t flag) override;
    uint32_t Enable() override;
    void Disable() override;
    void OnSetFocus() override;
    void OnKillFocus() override;
    int32_t GetLastPart() const override;
    void SetRect(const Rect* rect) override;
    void Register(const Rect* rectInParent, Pane* sibling, Pane* parent, int32_t layer) override;
    void Unregister() override;
    void Draw(int32_t top, int32_t left) override;

    void SetMaxLength(int16_t n) { editor_->SetMaxLength(n); }
    void SetMaxLines(int16_t n) { editor_->SetMaxLines(n); }
    void SetPassword() { editor_->SetPassword(); }
    void SetPasswordMode() { SetPassword(); }
    void SetEditable(uint32_t editable, uint32_t selectable) { editor_->SetEditable(editable, selectable); }
    TextEditForControl* GetTextPane() const { return editor_; }
    // The buffer holds capacity + 1 units (the text pane's rule).
    int16_t GetText(char16_t* buffer, int16_t capacity) { return editor_->GetText(buffer, capacity); }
    std::u16string GetText() const { return editor_->GetText(); }
    void SetTextColor(const Color* color);
    bool IsEmpty() const { return editor_->GetLength() == 0; }
    void Clear() { editor_->Clear(); }
    // Null changes nothing; the caret goes to 0.
    void SetText(const char16_t* text);
    void SetStyledText(const char16_t* text);
    uint32_t IsFocused() const { return focused_; }

protected:
    struct StaticTag {};
    TextEditControlPane(StaticTag, const char16_t* text, uint32_t transparent, Color textColor, Color backColor,
                        const Rect* rect, uint32_t hasHorizontal, uint32_t hasVertical, uint32_t frame,
                        int16_t widthFactor);

    uint32_t focused_ = 0;
    uint32_t frame_ = 0;
    TextEditForControl* editor_ = nullptr;

private:
    void EditAndSelectAll();
};

class StaticTextControlPane : public TextEditControlPane {
public:
    DECLARE_CLASS_RECORD()

    StaticTextControlPane(const char16_t* text, uint32_t transparent, Color textColor, Color backColor,
                          const Rect* rect, uint32_t hasHorizontal, uint32_t hasVertical, uint32_t frame,
                          int16_t widthFactor);
    void SetJustification(uint32_t value) { editor_->SetJustification(value); }
};
