// The one text engine of the client: a scrollable pane holding styled UTF-16 text (each
// character with a font face, a colour and optionally an embedded object), broken into lines by
// word wrap in the text area's width. It draws its text, selection, caret and IME composition,
// scrolls by lines vertically and by pixels horizontally, takes keys, mouse selection and IME
// composition, and copies, cuts and pastes through the desktop clipboard with its styles kept
// inside the program. Every text edit and static text control, alert and script text is drawn
// or measured with it.
//
// Positions index UTF-16 code units (0 = before the first); the text never exceeds 32767 units.
// Geometry uses text coordinates: (0, 0) is the text area's top-left.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/Color.h"
#include "app/Geometry.h"
#include "app/LObject.h"
#include "ui/controls/ScrollablePane.h"

class TextEditPane;

// An object standing in the text as one character: laid out by its width, drawn by itself,
// told of a press on it while it is the one selected character. The style entries that hold it
// own it.
class TextEditObject : public LObject {
public:
    explicit TextEditObject(TextEditPane* owner) : owner_(owner) {}
    ~TextEditObject() override = default;

    // (y, x): the pen, at the left edge of its place and the bottom of its line, in canvas pixels.
    virtual void Draw(int32_t y, int32_t x);
    virtual void OnMouseEvent(Event* event, int32_t a, int32_t b);

    void GetSize(int32_t* height, int32_t* width) const {
        *height = height_;
        *width = width_;
    }
    void SetSize(int32_t height, int32_t width) {
        height_ = height;
        width_ = width;
    }
    TextEditPane* GetOwner() const { return owner_; }

private:
    TextEditPane* owner_;
    int32_t height_ = 0;
    int32_t width_ = 0;
};

// One clipboard content on its way: text and a style block.
class TextEditScrap : public LObject {
public:
    ~TextEditScrap() override { Clear(); }
    void SetText(const char16_t* text, int32_t n);
    void SetStyles(const uint8_t* bytes, int32_t m);
    const std::u16string& GetText() const { return text_; }
    const std::vector<uint8_t>& GetStyles() const { return styles_; }
    bool IsEmpty() const { return text_.empty() && styles_.empty(); }
    void Clear() {
        text_.clear();
        styles_.clear();
    }

private:
    std::u16string text_;
    std::vector<uint8_t> styles_;
};

class TextEditPane : public ScrollablePane {
public:
    DECLARE_CLASS_RECORD()

    struct Style {
        uint16_t font = 0;
        Color color;
        uint16_t reserved = 0;
        TextEditObject* object = nullptr;
        bool operator==(const Style&) const = default;
    };
    struct StyleEntry {
        int16_t uses = 0;
        Style style;
    };
    struct Run {
        int32_t start = 0;
        int32_t style = 0;
    };
    struct Line {
        int32_t start = 0;
        int32_t top = 0;
        int32_t slack = 0;
    };

    // Options.
    static constexpr uint32_t kKeepCaretVisible = 1;
    static constexpr uint32_t kTransparent = 2;
    static constexpr uint32_t kReadOnly = 4;
    static constexpr uint32_t kSelectable = 128;
    // SetStyle masks.
    static constexpr uint32_t kFont = 1;
    static constexpr uint32_t kColor = 2;
    static constexpr uint32_t kObject = 4;
    static constexpr int32_t kMaxText = 32767;
    static constexpr int32_t kBarSize = 16;
    static constexpr char16_t kPrivateFormatName[] = u"Zemko.Text";

    TextEditPane(int32_t width, int32_t height, int32_t widthFactor, Color textColor, Color backColor,
                 uint32_t hasHorizontal, uint32_t hasVertical, uint32_t options);
    ~TextEditPane() override;

    // The text model. Insert replaces the selection by the filtered text; records is a style
    // block (the clipboard's), object is taken by the first inserted character.
    void Insert(const char16_t* text, int16_t count, const uint8_t* records = nullptr, int32_t recordBytes = 0,
                TextEditObject* object = nullptr);
    void InsertString(const char16_t* text);
    void DeleteRange(int32_t from, int32_t to);
    void Delete(int32_t from, int32_t to);
    void Clear();
    void SetStyle(uint32_t mask, const Style& style);
    void SetStyledText(const char16_t* markup);
    void SetMaxLength(int16_t n);
    void SetMaxLines(int16_t n);
    int16_t GetMaxLength() const { return maxLength_; }
    // Justifications: lines start at the left edge, end at the right one, or are centred.
    static constexpr uint32_t kJustifyLeft = 0;
    static constexpr uint32_t kJustifyRight = 1;
    static constexpr uint32_t kJustifyCentre = 2;
    void SetJustification(uint32_t value) { justification_ = value; }
    uint32_t GetJustification() const { return justification_; }
    void SetPassword();
    void SetPasswordMode() { SetPassword(); }
    bool IsPassword() const { return password_ != 0; }
    bool IsModified() const { return modified_ != 0; }
    void SetModified(bool flag) { modified_ = flag ? 1 : 0; }
    // Copies min(capacity, length) units and then a 0: the buffer must hold capacity + 1 units,
    // so pass the array size minus one. Returns the count copied.
    virtual int16_t GetText(char16_t* buffer, int16_t capacity);
    std::u16string GetText() const { return std::u16string(text_.begin(), text_.end()); }
    int32_t GetLength() const { return static_cast<int32_t>(text_.size()); }
    char16_t GetCharAt(int32_t pos) const { return pos >= 0 && pos < GetLength() ? text_[pos] : 0; }
    void GetSelection(int16_t* start, int16_t* end) const {
        *start = static_cast<int16_t>(selStart_);
        *end = static_cast<int16_t>(selEnd_);
    }
    int32_t LineOf(int32_t pos) const;
    int32_t GetLineCount() const { return static_cast<int32_t>(lines_.size()) - 1; }
    const std::vector<Line>& GetLines() const { return lines_; }
    const std::vector<Run>& GetRuns() const { return runs_; }
    const std::vector<StyleEntry>& GetStyles() const { return styles_; }
    const Style& StyleAt(int32_t pos) const { return styles_[runs_[RunOf(pos)].style].style; }
    // The display line and the paragraph (between CR or LF) containing the position.
    void GetLineRange(int32_t pos, int32_t* start, int32_t* end) const;
    void GetParagraphRange(int32_t pos, int32_t* start, int32_t* end) const;
    // Which of the masked fields all characters of [from, to) share.
    uint32_t GetCommonFields(int32_t from, int32_t to, uint32_t mask) const;
    int32_t GetTextHeight() const { return textHeight_; }
    int32_t GetTextWidth() const { return textWidth_; }
    uint32_t GetOptions() const { return options_; }

    static int32_t MeasureTextHeight(const char16_t* text, int32_t width);
    static int32_t MeasureStyledTextHeight(const char16_t* markup, int32_t width);

    // Selection and input.
    void SetSelection(int32_t start, int32_t end);
    void SetEditable(uint32_t editable, uint32_t selectable);
    bool IsCaretAtStart() const { return caretAtStart_ != 0; }
    int32_t GetImeCursor() const { return imeCursor_; }

    // Clipboard.
    int32_t GetSelectedText(int32_t from, int32_t to, std::u16string* out) const;
    int32_t GetStyleBlock(int32_t from, int32_t to, std::vector<uint8_t>* out) const;
    void CopyToClipboard(const TextEditScrap& scrap);
    bool PasteFromClipboard(TextEditScrap* scrap);
    static uint32_t GetPrivateFormat();

    // Geometry in text coordinates; side: 255 before the position, 0 on the element before it,
    // 2 on the middle of an embedded object at it.
    Point PosToPoint(int32_t pos);
    int32_t PointToPos(int32_t y, int32_t x, uint8_t* side);
    // Line height of the current face (0 without a font).
    static int32_t LineHeight();

    bool OnContentMouse(Event* event) override;
    bool OnContentKey(Event* event) override;
    bool OnContentIme(Event* event) override;
    void DrawContent(int32_t top, int32_t left) override;
    int16_t GetPageSize(uint32_t horizontal) override;
    int16_t GetScrollRange(uint32_t horizontal) override;
    int16_t GetScrollPosFromContent(uint32_t horizontal) override;
    int16_t PosToPixels(uint32_t horizontal, int16_t position) override;
    void GetContentSize(Extent* out) override;
    void GetScrollDelta(Point* out, uint32_t horizontal, int16_t oldPosition, int16_t newPosition) override;
    void SetRect(const Rect* rect) override;

    void ScrollCaretIntoView();

protected:
    // Keys as the text pane takes them: the result tells whether the event is used up.
    bool HandleContentKey(Event* event);
    bool HandleContentMouse(Event* event);

private:
    struct Piece {
        int32_t start;
        int32_t end;  // without a CR or LF ending the line
        int32_t style;
        bool first;
        bool last;
    };
    template <typename F>
    void ForEachPiece(int32_t line, F&& f) const;

    int32_t RunOf(int32_t pos) const;
    int32_t FindOrAddStyle(const Style& style);
    void UseStyle(int32_t index);
    void ReleaseStyle(int32_t index);
    void ApplyStyle(int32_t from, int32_t to, uint32_t mask, const Style& style);
    void ApplyStyleBlock(int32_t start, int32_t end, const uint8_t* block, int32_t bytes);
    void MergeRuns(int32_t first, int32_t last);

    // Layout.
    void Relayout(int32_t fromPos, int32_t stopPos);
    void LayoutAll();
    int32_t MeasureLine(int32_t p) const;
    int32_t Advance(char16_t c, char16_t next) const;
    int32_t PieceWidth(const Piece& piece, bool trimTrailing) const;
    int32_t LineStartOffset(const Line& line) const;
    void ComputeSlack(int32_t firstLine, int32_t lastLine);
    void AfterEdit(int32_t oldStart);
    void EnforceLimits();
    void ChangeSelection(int32_t start, int32_t end, bool keepTyping);

    // Input.
    void MoveCaret(Event* event);
    int32_t NewCaretPosition(uint8_t key, uint8_t modifiers);
    void WordRange(int32_t pos, int32_t* start, int32_t* end) const;
    void SelectForPointer(int32_t y, int32_t x);
    bool Copy(bool cut);
    bool Paste();
    void ToTextPoint(const Event* event, int32_t* y, int32_t* x) const;

    std::vector<char16_t> text_;
    std::vector<Line> lines_;
    std::vector<StyleEntry> styles_;
    std::vector<Run> runs_;
    int32_t widthFactor_;
    uint32_t hasVertical_;
    int32_t selStart_ = 0;
    int32_t selEnd_ = 0;
    int32_t imeCursor_ = -1;
    Style typing_;
    bool typingSet_ = false;
    uint32_t caretAtStart_ = 0;
    bool layoutChanged_ = false;
    uint32_t options_;
    uint32_t lastClickTime_ = 0;
    int32_t lastClickPos_ = -1;
    uint8_t lastClickSide_ = 0;
    uint8_t clickCount_ = 0;
    uint32_t modified_ = 0;
    uint32_t password_ = 0;
    Color currentColor_;
    Color backColor_;
    uint32_t justification_ = 0;
    int16_t maxLength_ = 30000;
    int16_t maxLines_ = 30000;
    int32_t textWidth_ = 0;   // W
    int32_t textHeight_ = 0;  // lines plus the empty line after a trailing CR or LF
    int32_t textTop_ = 0;     // the text area's top in content coordinates
};

// The read-only text box: no selection, no keys.
class TextBoxPane : public TextEditPane {
public:
    TextBoxPane(int32_t width, int32_t height, uint32_t transparent, Color textColor, Color backColor,
                const char16_t* text);
    bool OnContentMouse(Event*) override { return false; }
    bool OnContentKey(Event*) override { return false; }
};
