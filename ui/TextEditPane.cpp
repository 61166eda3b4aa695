/*
 * Edits, lays out and draws styled text in a scrollable pane. The text is one flat string; runs_
 * maps positions to a use-counted style table and lines_ maps them to wrapped rows, both ending in
 * a sentinel entry at the text's length. Edits go through Insert and DeleteRange, which shift both
 * tables, after which Relayout wraps the rows again and ScrollCaretIntoView brings the bars and
 * the view up to date. Drawing, hit testing and caret placement walk a line through ForEachPiece,
 * so they agree on where each style begins. Key, mouse, IME and clipboard input ends in the same
 * edit and selection methods.
 */
#include "ui/TextEditPane.h"

#include <algorithm>
#include <cstring>

#include "app/Event.h"
#include "graphics/Canvas.h"
#include "graphics/FontImageLib.h"
#include "platform/Clipboard.h"
#include "ui/IMEPane.h"
#include "ui/PaneMan.h"
#include "ui/StyledString.h"

DEFINE_CLASS_RECORD(TextEditPane, ScrollablePane)

namespace {

constexpr char16_t kCR = 0x0D;
constexpr char16_t kLF = 0x0A;
constexpr char16_t kStar = u'*';
// Presses must be less than this far apart to count as a multiple click; exactly 500 ms starts a
// new single click.
constexpr uint32_t kDoubleClickMs = 500;

// Virtual keys the pane reads.
constexpr uint8_t kKeyBack = 0x08;
constexpr uint8_t kKeyReturn = 0x0D;
constexpr uint8_t kKeyEnd = 0x23;
constexpr uint8_t kKeyHome = 0x24;
constexpr uint8_t kKeyLeft = 0x25;
constexpr uint8_t kKeyUp = 0x26;
constexpr uint8_t kKeyRight = 0x27;
constexpr uint8_t kKeyDown = 0x28;
constexpr uint8_t kKeyDelete = 0x2E;

bool IsNewline(char16_t c) { return c == kCR || c == kLF; }
bool IsWhite(char16_t c) { return c == u' ' || c == u'\t' || IsNewline(c); }

// The filter every inserted unit passes. CR and LF are the only control characters kept, so a tab
// is dropped. Units are tested one at a time, so both halves of a surrogate pair go through.
bool Keeps(char16_t c) {
    if (c < 0x20 && c != kCR && c != kLF) return false;
    if (c >= 0x7F && c <= 0x9F) return false;
    if (c >= 0xE000 && c <= 0xF8FF) return false;
    return c != 0xFEFF && c != 0x2028 && c != 0x2029 && c != 0xFFFD && c != 0xFFFE && c != 0xFFFF;
}

// Selects a face for one measuring or drawing step and puts the previous one back after it.
class FaceScope {
public:
    // Without a font library the scope does nothing, and Select may then be called freely.
    FaceScope() : fonts_(FontImageLib::Instance()), saved_(fonts_ ? fonts_->GetFace() : 0) {}
    ~FaceScope() {
        if (fonts_ && fonts_->GetFace() != saved_) fonts_->SetFace(saved_);
    }
    FaceScope(const FaceScope&) = delete;
    FaceScope& operator=(const FaceScope&) = delete;
    void Select(int32_t face) {
        if (fonts_) fonts_->SetFace(face);
    }
    FontImageLib* Fonts() const { return fonts_; }

private:
    FontImageLib* fonts_;
    int32_t saved_;
};

// Asks for the advance of c in the face now selected, given the character that follows it; callers
// pass 0 for next at the text's end. Without a font library every advance is 0, so no line ever
// overflows its width.
int32_t GlyphAdvance(FontImageLib* fonts, char16_t c, char16_t next) {
    if (!fonts) return 0;
    Rect box;
    uint16_t advance = 0;
    fonts->GetGlyph(c, next, &box, &advance);
    return advance;
}

// GetSize fills in the height first and the width second.
int32_t ObjectWidth(const TextEditObject* object) {
    int32_t h = 0;
    int32_t w = 0;
    object->GetSize(&h, &w);
    return w;
}

// Writes little-endian into bytes that must already exist; neither Put function grows the vector.
void Put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
// The Get functions check no length, so a caller must know that the 2 or 4 bytes are there.
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// The one anchor of a mouse selection: only the pane holding the focus slot selects.
int32_t gAnchorStart = 0;
// The anchor is a range, not a point: both ends are equal after a single click, and hold the word
// or line picked by a multiple click, so that dragging away keeps that unit selected.
int32_t gAnchorEnd = 0;

}  // namespace

void TextEditObject::Draw(int32_t, int32_t) {}
void TextEditObject::OnMouseEvent(Event*, int32_t, int32_t) {}

// Empty or null input leaves the held text as it was, so a scrap used again has to be cleared
// first, as PasteFromClipboard does.
void TextEditScrap::SetText(const char16_t* text, int32_t n) {
    if (n > 0 && text) text_.assign(text, static_cast<size_t>(n));
}

void TextEditScrap::SetStyles(const uint8_t* bytes, int32_t m) {
    if (m > 0 && bytes) styles_.assign(bytes, bytes + m);
}

// Two option bits are forced on whatever the caller passes. A pane that must not select turns
// kSelectable off afterwards through SetEditable, as TextBoxPane does.
TextEditPane::TextEditPane(int32_t width, int32_t height, int32_t widthFactor, Color textColor, Color backColor,
                           uint32_t hasHorizontal, uint32_t hasVertical, uint32_t options)
    : ScrollablePane(hasHorizontal, hasVertical),
      widthFactor_(widthFactor),
      hasVertical_(hasVertical),
      options_(options | kKeepCaretVisible | kSelectable),
      currentColor_(textColor),
      backColor_(backColor) {
    // One empty line and the sentinel. The sentinel's start is the text's length and its top is
    // the text's height. The line, style and run tables must all be filled before SetRect below,
    // which lays the text out from them.
    lines_ = {Line{0, 0, 0}, Line{0, 0, 0}};
    // Style 0's face: the configured face, 0 in this client.
    styles_.push_back(StyleEntry{1, Style{0, textColor, 0, nullptr}});
    // One real run always remains, even for empty text; it accounts for the use count of 1 given
    // to style 0. The sentinel's style -1 must never be used as an index.
    runs_ = {Run{0, 0}, Run{1, -1}};
    typing_ = styles_[0].style;
    // The rect's order is top, left, bottom, right: a horizontal bar takes room from the bottom, a
    // vertical bar from the right.
    const Rect r{0, 0, height - (hasHorizontal ? kBarSize : 0), width - (hasVertical ? kBarSize : 0)};
    SetRect(&r);
    textTop_ = 0;  // a new pane's text starts at its top, whatever its first rect
    SetImeMode(1);
    GetPrivateFormat();
}

TextEditPane::~TextEditPane() {
    // Styles that differ only in font or colour can share one object, so the distinct objects are
    // gathered first and each is deleted once. Entries with no uses are passed over because they
    // may still hold the pointer of an object that is already gone.
    std::vector<TextEditObject*> objects;
    for (const StyleEntry& e : styles_)
        if (e.uses > 0 && e.style.object &&
            std::find(objects.begin(), objects.end(), e.style.object) == objects.end())
            objects.push_back(e.style.object);
    for (TextEditObject* o : objects) delete o;
}

uint32_t TextEditPane::GetPrivateFormat() {
    static const uint32_t format = platform::Clipboard::RegisterFormat(kPrivateFormatName);
    return format;
}

// One height serves every line, whatever faces the line mixes. It is 0 without a font library, so
// code that divides by it guards against that first.
int32_t TextEditPane::LineHeight() {
    FontImageLib* fonts = FontImageLib::Instance();
    return fonts ? fonts->GetLineHeight() : 0;
}

int32_t TextEditPane::Advance(char16_t c, char16_t next) const {
    return GlyphAdvance(FontImageLib::Instance(), c, next);
}

// ---- Runs and styles ----

int32_t TextEditPane::RunOf(int32_t pos) const {
    // The last real run whose start <= pos.
    const auto end = runs_.end() - 1;
    // The search leaves the sentinel out, so a position at or past the text's end gives the last
    // real run. With starts 0 and 5 and the sentinel at 9, position 4 gives run 0, and positions 5
    // and 9 give run 1.
    auto it = std::upper_bound(runs_.begin(), end, pos, [](int32_t p, const Run& r) { return p < r.start; });
    return it == runs_.begin() ? 0 : static_cast<int32_t>(it - runs_.begin()) - 1;
}

// Works like RunOf. The position after a final newline therefore belongs to the line that holds
// the newline, and PosToPoint has to treat it apart.
int32_t TextEditPane::LineOf(int32_t pos) const {
    const auto end = lines_.end() - 1;
    auto it = std::upper_bound(lines_.begin(), end, pos, [](int32_t p, const Line& l) { return p < l.start; });
    return it == lines_.begin() ? 0 : static_cast<int32_t>(it - lines_.begin()) - 1;
}

// Returns an entry without counting a use. The caller must call UseStyle before the next lookup,
// or the same slot may be handed out for another style.
int32_t TextEditPane::FindOrAddStyle(const Style& style) {
    int32_t freeEntry = -1;
    for (size_t i = 0; i < styles_.size(); ++i) {
        if (styles_[i].uses != 0 && styles_[i].style == style) return static_cast<int32_t>(i);
        if (styles_[i].uses == 0) freeEntry = static_cast<int32_t>(i);
    }
    if (freeEntry >= 0) {
        // Slots are filled again instead of being erased, because runs refer to styles by index
        // and erasing one would shift the rest.
        styles_[freeEntry].style = style;
        return freeEntry;
    }
    styles_.push_back(StyleEntry{0, style});
    return static_cast<int32_t>(styles_.size()) - 1;
}

void TextEditPane::UseStyle(int32_t index) { ++styles_[index].uses; }

// Drops one use. At zero the entry becomes a free slot, and its object is deleted unless another
// entry in use still points to it. The table owns the objects, so nothing else may delete them.
void TextEditPane::ReleaseStyle(int32_t index) {
    StyleEntry& e = styles_[index];
    if (--e.uses > 0) return;
    e.uses = 0;
    TextEditObject* object = e.style.object;
    if (!object) return;
    for (const StyleEntry& other : styles_)
        if (other.uses > 0 && other.style.object == object) return;
    e.style.object = nullptr;
    delete object;
}

// Removes runs in [first, last] that are empty, begin at or past the text's end, or repeat the
// style before them. Run 0 has no predecessor and the sentinel is no real run, so the clamping
// keeps both out. With styles A, B, A, turning the middle run into A removes runs 2 and 1 and
// leaves one run.
void TextEditPane::MergeRuns(int32_t first, int32_t last) {
    first = std::max(first, 1);
    last = std::min(last, static_cast<int32_t>(runs_.size()) - 2);
    // Goes downwards so that erasing a run does not move those still to be looked at.
    for (int32_t i = last; i >= first; --i) {
        if (runs_[i].start >= runs_[i + 1].start || runs_[i].start >= GetLength() ||
            runs_[i].style == runs_[i - 1].style) {
            ReleaseStyle(runs_[i].style);
            runs_.erase(runs_.begin() + i);
        }
    }
    // An empty first run gives way to the next.
    if (runs_.size() > 2 && runs_[1].start == 0) {
        ReleaseStyle(runs_[0].style);
        runs_.erase(runs_.begin());
    }
    runs_[0].start = 0;
}

// Changes the masked fields over [from, to) and leaves the others as each run has them. An end
// past the text is cut back; an empty range or a negative start does nothing.
void TextEditPane::ApplyStyle(int32_t from, int32_t to, uint32_t mask, const Style& style) {
    const int32_t length = GetLength();
    to = std::min(to, length);
    if (from < 0 || from >= to) return;
    // Split at both ends, so whole runs cover [from, to).
    for (int32_t at : {from, to}) {
        // The text's end needs no split, since the sentinel already marks it.
        if (at >= length) continue;
        const int32_t r = RunOf(at);
        if (runs_[r].start == at) continue;
        // The new run starts with the style of the run it splits, which therefore gains a use. For
        // one run over 0 to 10, the range 3 to 6 gives runs starting at 0, 3 and 6.
        runs_.insert(runs_.begin() + r + 1, Run{at, runs_[r].style});
        UseStyle(runs_[r].style);
    }
    const int32_t first = RunOf(from);
    int32_t last = first;
    for (int32_t i = first; runs_[i].start < to && i < static_cast<int32_t>(runs_.size()) - 1; ++i) {
        last = i;
        // A copy, not a reference: FindOrAddStyle may grow the table and move its entries.
        Style changed = styles_[runs_[i].style].style;
        if (mask & kFont) changed.font = style.font;
        if (mask & kColor) changed.color = style.color;
        if (mask & kObject) changed.object = style.object;
        const int32_t index = FindOrAddStyle(changed);
        if (index == runs_[i].style) continue;
        // The new style is counted before the old one is released. Otherwise recolouring an
        // object's character could drop the object's last use and delete it while the new style
        // still points to it.
        UseStyle(index);
        ReleaseStyle(runs_[i].style);
        runs_[i].style = index;
    }
    // One run further than was changed, so that the run after the range can join it when the
    // styles now match.
    MergeRuns(first, last + 1);
}

// Reads a style block: a 16-bit record count, then from byte 4 on records of 16 bytes, each with
// its start at 0, font at 4 and colour at 6 to 9. Starts are relative to the start argument.
void TextEditPane::ApplyStyleBlock(int32_t start, int32_t end, const uint8_t* block, int32_t bytes) {
    if (!block || bytes < 4) return;
    const int32_t k = Get16(block);
    // The count is at most 65535, so the product stays well inside 32 bits. A block shorter than
    // its count claims is ignored as a whole.
    if (4 + 16 * k > bytes) return;
    for (int32_t i = 0; i < k; ++i) {
        const uint8_t* r = block + 4 + 16 * i;
        const int32_t from = start + Get16(r);
        // A record reaches to the start of the next one, and the last reaches to end. Records at 0
        // and 4 for the range 10 to 17 style 10 to 14 and 14 to 17. Records that are out of order
        // give empty ranges and are skipped.
        const int32_t to = i + 1 < k ? std::min(end, start + Get16(r + 16)) : end;
        if (from >= to) continue;
        Style s;
        s.font = Get16(r + 4);
        s.color = Color{r[6], r[7], r[8], r[9]};
        // No object field is applied, so a style block cannot bring in or remove objects.
        ApplyStyle(from, to, kFont | kColor, s);
    }
}

// Keeps the mask bits whose field has one value over all of [from, to), by comparing each run with
// the first. An empty range returns the mask unchanged.
uint32_t TextEditPane::GetCommonFields(int32_t from, int32_t to, uint32_t mask) const {
    if (from >= to) return mask;
    const Style& first = StyleAt(from);
    for (int32_t r = RunOf(from); r < static_cast<int32_t>(runs_.size()) - 1 && runs_[r].start < to; ++r) {
        const Style& s = styles_[runs_[r].style].style;
        if (s.font != first.font) mask &= ~kFont;
        if (s.color != first.color) mask &= ~kColor;
        if (s.object != first.object) mask &= ~kObject;
    }
    return mask;
}

// ---- Text model ----

void TextEditPane::Insert(const char16_t* text, int16_t count, const uint8_t* records, int32_t recordBytes,
                          TextEditObject* object) {
    // Filtering comes before anything is measured or shifted, so n below counts just the units
    // that reach the text.
    std::u16string filtered;
    for (int32_t i = 0; text && i < count; ++i)
        if (Keeps(text[i])) filtered.push_back(text[i]);
    modified_ = 1;
    const int32_t oldStart = selStart_;
    // Typing replaces the selection. DeleteRange also stores the style of the first removed
    // character as the typing style, which the new text then takes on below.
    DeleteRange(selStart_, selEnd_);
    const int32_t s = std::min(selStart_, GetLength());
    const auto n = static_cast<int32_t>(std::min<size_t>(filtered.size(), static_cast<size_t>(kMaxText - GetLength())));
    text_.insert(text_.begin() + s, filtered.begin(), filtered.begin() + n);
    // The run of the character to the left, so text put in at a run boundary extends the run
    // before it.
    const int32_t r = s > 0 ? RunOf(s - 1) : 0;
    // Moves the later runs, the sentinel among them. Two units put in at 5 turn starts 0, 5, 9
    // into 0, 7, 11.
    for (size_t i = static_cast<size_t>(r) + 1; i < runs_.size(); ++i) runs_[i].start += n;
    // A line that starts exactly at s keeps its start, because the new text becomes its beginning.
    // The sentinel moves even when it equals s, as it does for text added at the end.
    for (size_t i = 1; i < lines_.size(); ++i)
        if (lines_[i].start > s || i + 1 == lines_.size()) lines_[i].start += n;
    clickCount_ = 0;
    if (n > 0) {
        const Style& joined = styles_[runs_[r].style].style;
        // A pending typing style wins over the joined run's. In either case the object is removed,
        // or the new characters would count as part of the object to their left.
        if (typingSet_) ApplyStyle(s, s + n, kFont | kColor | kObject, Style{typing_.font, typing_.color, 0, nullptr});
        else if (joined.object) ApplyStyle(s, s + n, kObject, Style{});
        if (records) ApplyStyleBlock(s, s + n, records, recordBytes);
        // The object is carried by the first inserted unit alone, so a caller passes one
        // placeholder character with it.
        if (object) ApplyStyle(s, s + 1, kObject, Style{0, {}, 0, object});
    }
    typingSet_ = false;
    selStart_ = selEnd_ = s + n;
    caretAtStart_ = 0;
    // Lines after s + n have not changed, so the layout may stop at the first old line start it
    // meets from there on.
    Relayout(std::min(oldStart, s), s + n);
    // Comes after the layout because the line limit needs the new line count. What goes over a
    // limit is cut from the text's end, not from the inserted part.
    EnforceLimits();
    ScrollCaretIntoView();
}

void TextEditPane::InsertString(const char16_t* text) {
    if (!text) return;
    size_t n = 0;
    while (text[n] && n < static_cast<size_t>(kMaxText)) ++n;
    Insert(text, static_cast<int16_t>(n));
}

// Takes [from, to) out of the text and both tables, but neither lays out nor touches the
// selection. Callers must clamp the selection and call Relayout before positions are used again.
void TextEditPane::DeleteRange(int32_t from, int32_t to) {
    const int32_t length = GetLength();
    from = std::clamp(from, 0, length);
    to = std::clamp(to, 0, length);
    if (from >= to) return;
    // Read before the text goes, so that text typed next looks like what it replaces. The object
    // is left out because typed characters must not carry it.
    typing_ = StyleAt(from);
    typing_.object = nullptr;
    typingSet_ = true;
    // When one object character is the whole text, its run is the one that survives the removal.
    // Clearing the object here keeps the empty text from still holding it.
    if (to == length && StyleAt(length - 1).object) ApplyStyle(length - 1, length, kObject, Style{});
    const int32_t d = to - from;
    // Lines: drop the starts inside the removed range, move the later ones back.
    std::vector<Line> kept;
    kept.reserve(lines_.size());
    for (size_t i = 0; i < lines_.size(); ++i) {
        Line l = lines_[i];
        const bool sentinel = i + 1 == lines_.size();
        // A line starting exactly at to is dropped as well, since its text now continues the line
        // before. With starts 0, 10, 20 and the sentinel at 30, removing 8 to 20 leaves 0 and 18,
        // and Relayout breaks the joined line again.
        if (!sentinel && i > 0 && l.start > from && l.start <= to) continue;
        if (l.start > from || sentinel) l.start = std::max(from, l.start - d);
        kept.push_back(l);
    }
    lines_.swap(kept);
    // Runs: those inside the range collapse onto from, later ones move back.
    for (size_t i = 1; i < runs_.size(); ++i) {
        Run& run = runs_[i];
        if (run.start > to) run.start -= d;
        else if (run.start > from) run.start = from;
    }
    const int32_t r = RunOf(from);
    // Must come before the merging, which compares run starts with the current length.
    text_.erase(text_.begin() + from, text_.begin() + to);
    MergeRuns(r - 1, r + 2);
    // Runs left empty between them.
    for (int32_t i = static_cast<int32_t>(runs_.size()) - 2; i >= 0; --i) {
        // Of two runs with the same start the first is empty. Unlike the main loop of MergeRuns
        // this one can also drop run 0, but it leaves one real run for an empty text.
        if (runs_[i].start == runs_[i + 1].start && runs_.size() > 2) {
            ReleaseStyle(runs_[i].style);
            runs_.erase(runs_.begin() + i);
        }
    }
    // The runs on either side of the gap are neighbours now and may have the same style.
    MergeRuns(RunOf(from) - 1, RunOf(from) + 1);
}

// Any range is accepted, since DeleteRange clamps it. The selection is cut to the new length but
// not moved, so callers that remove selected text collapse it themselves. The typing style set by
// DeleteRange stays for the next insertion.
void TextEditPane::Delete(int32_t from, int32_t to) {
    const int32_t before = GetLength();
    DeleteRange(from, to);
    if (GetLength() != before) modified_ = 1;
    selStart_ = std::min(selStart_, GetLength());
    selEnd_ = std::min(selEnd_, GetLength());
    if (selStart_ > selEnd_) std::swap(selStart_, selEnd_);
    Relayout(std::min(from, GetLength()), std::min(from, GetLength()));
    ScrollCaretIntoView();
}

void TextEditPane::Clear() { Delete(0, kMaxText); }

// With a selection this restyles the text. Without one it sets the style for the next insertion,
// and a change of selection drops that again.
void TextEditPane::SetStyle(uint32_t mask, const Style& style) {
    if (selStart_ == selEnd_) {
        if (!typingSet_) {
            // Starts from the character left of the caret, as Insert would, so that fields outside
            // the mask keep their present look.
            typing_ = selStart_ > 0 ? StyleAt(selStart_ - 1) : styles_[runs_[0].style].style;
            typingSet_ = true;
        }
        if (mask & kFont) typing_.font = style.font;
        if (mask & kColor) typing_.color = style.color;
        if (mask & kObject) typing_.object = style.object;
        // An empty text's one run takes the font and colour at once. DrawContent gets the caret's
        // colour from it, so an empty pane shows the new colour before anything is typed.
        if (text_.empty()) {
            Style s = styles_[runs_[0].style].style;
            s.font = typing_.font;
            s.color = typing_.color;
            const int32_t index = FindOrAddStyle(s);
            if (index != runs_[0].style) {
                UseStyle(index);
                ReleaseStyle(runs_[0].style);
                runs_[0].style = index;
            }
        }
        return;
    }
    modified_ = 1;
    ApplyStyle(selStart_, selEnd_, mask, style);
    Relayout(selStart_, selEnd_);
    ScrollCaretIntoView();
}

// Replaces the text by reading the markup and calling Insert and SetStyle in turn, with the caret
// staying at the end throughout.
void TextEditPane::SetStyledText(const char16_t* markup) {
    Delete(0, kMaxText);
    // After a non-empty text this is the style of its first character, left by the deletion;
    // otherwise it is the pending typing style or the first run's.
    const Style base = typingSet_ ? typing_ : styles_[runs_[0].style].style;
    StringIter in(markup, 0xFFFFFFFFu);
    // Insert clears the typing style each time, yet the style carries on because each unit joins
    // the run of the one before it.
    auto insertUnits = [this](std::initializer_list<char16_t> units) {
        for (char16_t c : units) Insert(&c, 1);
    };
    for (char16_t c = in.Next(); c != 0; c = in.Next()) {
        if (c != u'{') {
            insertUnits({c});
            continue;
        }
        const char16_t second = in.Next();
        // A lone brace at the very end of the markup is dropped, while a brace followed by
        // something other than an equals sign is put in as text.
        if (second == 0) break;
        if (second != u'=') {
            insertUnits({u'{', second});
            continue;
        }
        char16_t unknown = 0;
        Style s;
        bool valid = false;
        bool cutOff = false;
        switch (StyledString::ReadMarker(in, &unknown, &s.color, &s.font, &valid, &cutOff)) {
        case StyledString::Code::None:
            if (unknown != 0) insertUnits({u'{', u'=', unknown});
            break;
        case StyledString::Code::Color:
            if (valid) SetStyle(kColor, s);
            break;
        case StyledString::Code::Font:
            if (valid) SetStyle(kFont, s);
            break;
        case StyledString::Code::PreviousColor:
            // There is no stack of colours: after two colour markers, one of these goes straight
            // back to the base colour.
            SetStyle(kColor, base);
            break;
        case StyledString::Code::PreviousFont:
            SetStyle(kFont, base);
            break;
        }
    }
    // Text typed later gets the base style, not that of the last marker.
    SetStyle(kFont | kColor, base);
}

void TextEditPane::EnforceLimits() {
    if (GetLength() > maxLength_) {
        // A negative limit counts as 0 and empties the text. The end passed here is cut back to
        // the text's length by DeleteRange.
        DeleteRange(std::max<int32_t>(maxLength_, 0), kMaxText);
        selStart_ = std::min(selStart_, GetLength());
        selEnd_ = std::min(selEnd_, GetLength());
        // Laid out before the line test below, which would otherwise count lines of the removed
        // text.
        Relayout(GetLength(), GetLength());
    }
    if (GetLineCount() > maxLines_) {
        const int32_t line = std::clamp<int32_t>(maxLines_, 0, GetLineCount() - 1);
        DeleteRange(lines_[line].start, kMaxText);
        selStart_ = std::min(selStart_, GetLength());
        selEnd_ = std::min(selEnd_, GetLength());
        Relayout(GetLength(), GetLength());
    }
}

void TextEditPane::SetMaxLength(int16_t n) {
    maxLength_ = n;
    EnforceLimits();
    ScrollCaretIntoView();
}

void TextEditPane::SetMaxLines(int16_t n) {
    maxLines_ = n;
    EnforceLimits();
    ScrollCaretIntoView();
}

void TextEditPane::SetPassword() {
    password_ = 1;
    SetImeMode(2);
    LayoutAll();
}

int16_t TextEditPane::GetText(char16_t* buffer, int16_t capacity) {
    if (!buffer || capacity < 0) return 0;
    const int32_t n = std::min<int32_t>(capacity, GetLength());
    std::copy(text_.begin(), text_.begin() + n, buffer);
    // The terminator is written in addition to the capacity: with a capacity of 10 a long text
    // fills units 0 to 9 and the zero goes to unit 10. The buffer needs one unit more than the
    // capacity.
    buffer[n] = 0;
    return static_cast<int16_t>(n);
}

// The range of a wrapped row, not of a paragraph. Its end is the next row's start, so it takes in
// the row's newline or trailing spaces.
void TextEditPane::GetLineRange(int32_t pos, int32_t* start, int32_t* end) const {
    const int32_t line = LineOf(pos);
    *start = lines_[line].start;
    *end = lines_[line + 1].start;
}

// Goes by newlines alone and ignores wrapping. The newline character that ends the paragraph is
// part of the range: in "ab\ncd" position 1 gives 0 to 3, and position 3 gives 3 to 5.
void TextEditPane::GetParagraphRange(int32_t pos, int32_t* start, int32_t* end) const {
    int32_t s = std::clamp(pos, 0, GetLength());
    while (s > 0 && !IsNewline(text_[s - 1])) --s;
    int32_t e = std::clamp(pos, 0, GetLength());
    while (e < GetLength() && !IsNewline(text_[e])) ++e;
    if (e < GetLength()) ++e;
    *start = s;
    *end = e;
}

// Lays the text out in a temporary pane without bars, so the result follows the same wrapping as a
// real pane whose text width is this width. The pane's own height of 10 does not affect it.
int32_t TextEditPane::MeasureTextHeight(const char16_t* text, int32_t width) {
    TextEditPane pane(width, 10, 1, Color{0, 0, 0, 255}, Color{255, 0, 255, 255}, 0, 0, 1);
    pane.InsertString(text);
    return pane.GetTextHeight();
}

int32_t TextEditPane::MeasureStyledTextHeight(const char16_t* markup, int32_t width) {
    TextEditPane pane(width, 10, 1, Color{0, 0, 0, 255}, Color{255, 0, 255, 255}, 0, 0, 1);
    pane.SetStyledText(markup);
    return pane.GetTextHeight();
}

// ---- Layout ----

int32_t TextEditPane::MeasureLine(int32_t p) const {
    // Returns how many units from p on belong to one line, its newline included. It can return 0
    // before the text's end when the first glyph is wider than the line; Relayout turns that into
    // 1.
    const int32_t length = GetLength();
    if (p >= length) return 0;
    FaceScope face;
    FontImageLib* fonts = face.Fonts();
    int32_t available = textWidth_;
    int32_t k = p;
    for (int32_t r = RunOf(p); k < length; ++r) {
        const Style& style = styles_[runs_[r].style].style;
        const int32_t runEnd = std::min(runs_[r + 1].start, length);
        if (style.object) {
            // An object's run takes the object's width once, however many units it has. One that
            // does not fit starts the next line, unless it is already first on its own.
            available -= ObjectWidth(style.object);
            if (available < 0 && k > p) return k - p;
            k = runEnd;
            continue;
        }
        face.Select(style.font);
        for (; k < runEnd; ++k) {
            const char16_t c = text_[k];
            // CR followed by LF is one break, so both go to the line they end and the next line
            // does not begin with an LF.
            if (IsNewline(c)) return k + 1 - p + (c == kCR && k + 1 < length && text_[k + 1] == kLF ? 1 : 0);
            // A glyph ending exactly at the width still fits, since overflow means less than 0 is
            // left.
            available -= GlyphAdvance(fonts, c, k + 1 < length ? text_[k + 1] : 0);
            if (available >= 0) continue;
            // Overflow at k: spaces at the line end stay on it; otherwise break after the last
            // space or control character, or split a word longer than the line.
            if (c == u' ' || (k > p && text_[k - 1] == u' ')) {
                while (k < length && text_[k] == u' ') ++k;
                return k - p;
            }
            // Looks back for a break. At 10 pixels a glyph and a width of 50, "ab cdefg" overflows
            // at the e, unit 5; the space is unit 2, so the line is 3 units long and "cdefg" moves
            // down.
            for (int32_t j = k - 1; j >= p; --j)
                if (text_[j] <= 0x20) return j + 1 - p;
            return k - p;
        }
    }
    return k - p;
}

void TextEditPane::LayoutAll() {
    // With the old line starts gone, Relayout finds none to fall back on and measures every line.
    lines_ = {Line{0, 0, 0}, Line{GetLength(), 0, 0}};
    Relayout(0, GetLength());
}

// Wraps again from the line before fromPos until, at or after stopPos, a new line start coincides
// with an old one. From there the old lines still hold. Line starts must already have been shifted
// for the edit, as Insert and DeleteRange do.
void TextEditPane::Relayout(int32_t fromPos, int32_t stopPos) {
    const int32_t length = GetLength();
    const int32_t h = LineHeight();
    // One line early, because a word that got shorter may now fit at the end of the line above.
    int32_t i = std::max(0, LineOf(fromPos) - 1);
    const int32_t firstChanged = i;
    int32_t p = lines_[i].start;
    int32_t top = lines_[i].top;
    for (;;) {
        int32_t n = MeasureLine(p);
        // At least one unit a line, even when the pane is narrower than a glyph; otherwise the
        // loop would not advance.
        if (n < 1 && p < length) n = 1;
        const int32_t next = p + n;
        const int32_t nextTop = top + h;
        if (next >= length) {
            // Line i is the last.
            lines_.resize(static_cast<size_t>(i) + 2);
            // A final newline adds a row to the height but no entry to lines_. For "ab\n" at line
            // height 12 there is one line, and the sentinel's top is 24.
            const bool trailingNewline = length > 0 && IsNewline(text_[length - 1]);
            lines_[i + 1] = Line{length, nextTop + (trailingNewline ? h : 0), 0};
            break;
        }
        // Drop old starts the new line swallowed.
        size_t j = static_cast<size_t>(i) + 1;
        size_t drop = j;
        while (drop + 1 < lines_.size() && lines_[drop].start < next) ++drop;
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(j), lines_.begin() + static_cast<std::ptrdiff_t>(drop));
        if (j + 1 < lines_.size() && lines_[j].start == next) {
            if (next >= stopPos && next > p) {
                // The remaining lines break where they did before and need only their tops moved,
                // for example by one line height when the edit added a line.
                const int32_t shift = nextTop - lines_[j].top;
                if (shift != 0)
                    for (size_t m = j; m < lines_.size(); ++m) lines_[m].top += shift;
                break;
            }
            lines_[j].top = nextTop;
        } else {
            lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(j), Line{next, nextTop, 0});
        }
        ++i;
        p = next;
        top = nextTop;
    }
    const int32_t height = std::max(lines_.back().top, 0);
    if (height != textHeight_) {
        textHeight_ = height;
        // Just a note that the height changed; ScrollCaretIntoView updates the bars from it later.
        layoutChanged_ = true;
    }
    ComputeSlack(firstChanged, std::max(i, LineOf(stopPos)));
}

// Calls f for each stretch of a line that has one style, without the line's CR or LF, until f
// returns false. A line from 0 to 5 with runs at 0 and 3 gives pieces 0 to 3 and 3 to 5. An empty
// line still gives one empty piece, so that callers see its style.
template <typename F>
void TextEditPane::ForEachPiece(int32_t line, F&& f) const {
    const int32_t start = lines_[line].start;
    int32_t end = lines_[line + 1].start;
    const int32_t length = GetLength();
    end = std::min(end, length);
    int32_t textEnd = end;
    // LF is tested before CR, so that both are taken off a line ending in the pair.
    if (textEnd > start && text_[textEnd - 1] == kLF) --textEnd;
    if (textEnd > start && text_[textEnd - 1] == kCR) --textEnd;
    bool first = true;
    for (int32_t r = RunOf(start), p = start; p < textEnd || first; ++r) {
        const int32_t pieceEnd = std::min(runs_[r + 1].start, textEnd);
        const bool last = pieceEnd >= textEnd;
        if (!f(Piece{p, std::max(p, pieceEnd), runs_[r].style, first, last})) return;
        first = false;
        p = pieceEnd;
        if (last) return;
    }
}

// An object's piece has the full object width if it is not empty, even when cut short. Trailing
// white space can be left out for justification, and a password is measured as that many stars.
int32_t TextEditPane::PieceWidth(const Piece& piece, bool trimTrailing) const {
    const Style& style = styles_[piece.style].style;
    if (style.object) return piece.end > piece.start ? ObjectWidth(style.object) : 0;
    int32_t end = piece.end;
    if (trimTrailing)
        while (end > piece.start && IsWhite(text_[end - 1])) --end;
    FaceScope face;
    face.Select(style.font);
    int32_t width = 0;
    if (password_) return (end - piece.start) * GlyphAdvance(face.Fonts(), kStar, kStar);
    for (int32_t k = piece.start; k < end; ++k)
        width += GlyphAdvance(face.Fonts(), text_[k], k + 1 < GetLength() ? text_[k + 1] : 0);
    return width;
}

// Slack is the width a line leaves unused. It matters for justification 1, which shifts the line
// by all of it, and 2, which shifts by half: a 60 pixel line in a width of 100 starts at 40 or 20.
void TextEditPane::ComputeSlack(int32_t firstLine, int32_t lastLine) {
    if (justification_ != 1 && justification_ != 2) return;
    lastLine = std::min(lastLine, GetLineCount() - 1);
    for (int32_t line = std::max(firstLine, 0); line <= lastLine; ++line) {
        int32_t width = 0;
        ForEachPiece(line, [&](const Piece& piece) {
            // Trailing white space is ignored in the last piece alone, so that a wrapped line's
            // spaces do not push its words off the edge or the centre.
            width += PieceWidth(piece, piece.last);
            return true;
        });
        lines_[line].slack = std::max(0, textWidth_ - width);
    }
}

int32_t TextEditPane::LineStartOffset(const Line& line) const {
    if (justification_ == 1) return line.slack;
    if (justification_ == 2) return line.slack / 2;
    return 0;
}

void TextEditPane::SetRect(const Rect* rect) {
    const Rect old = GetRect();
    // The wrapping width may be a multiple of the pane's width; what lies outside is reached by
    // scrolling sideways.
    textWidth_ = rect->Width() * widthFactor_ - (hasVertical_ ? kBarSize : 0);
    ScrollablePane::SetRect(rect);
    // A pane that only grows or shrinks at its bottom keeps its text against the bottom edge.
    if (rect->top == old.top && rect->left == old.left && rect->right == old.right)
        textTop_ += rect->bottom - old.bottom;
    if (lines_.empty()) return;
    // A changed width re-wraps every line; the cheap way is to lay all of them out again.
    LayoutAll();
    if (justification_ == 1 || justification_ == 2) ComputeSlack(0, GetLineCount() - 1);
    ScrollCaretIntoView();
}

// ---- Geometry ----

Point TextEditPane::PosToPoint(int32_t pos) {
    const int32_t length = GetLength();
    pos = std::clamp(pos, 0, length);
    // The position after a final newline has no line entry, so its point is worked out here: one
    // row below the last line, at the x where an empty line of this justification would start.
    if (pos == length && length > 0 && IsNewline(text_[length - 1])) {
        const int32_t h = LineHeight();
        const int32_t x = justification_ == 1 ? textWidth_ : justification_ == 2 ? textWidth_ / 2 : 0;
        return Point{lines_[GetLineCount() - 1].top + h, x};
    }
    const int32_t line = LineOf(pos);
    int32_t x = LineStartOffset(lines_[line]);
    ForEachPiece(line, [&](const Piece& piece) {
        if (piece.start >= pos) return false;
        // The piece holding pos is measured up to pos only, and the walk stops there.
        x += PieceWidth(Piece{piece.start, std::min(piece.end, pos), piece.style, piece.first, piece.last}, false);
        return piece.end < pos;
    });
    // Spaces kept at the end of a wrapped line may run past the text width; the caret is held at
    // the edge instead.
    return Point{lines_[line].top, std::clamp(x, 0, std::max(textWidth_, 0))};
}

int32_t TextEditPane::PointToPos(int32_t y, int32_t x, uint8_t* side) {
    // The side says which half of a character the point hit. 255 is the left half, so the
    // character is at the returned position; 0 is the right half, so it is the one before; 2 is
    // the middle of an object. Points above the text give 0, and points below the last line give
    // the text's length.
    uint8_t dummy = 0;
    if (!side) side = &dummy;
    if (y < 0) {
        *side = 0;
        return 0;
    }
    const int32_t lineCount = GetLineCount();
    const int32_t h = LineHeight();
    if (y >= lines_[lineCount - 1].top + h) {
        *side = 255;
        return GetLength();
    }
    auto it = std::upper_bound(lines_.begin(), lines_.begin() + lineCount, y,
                               [](int32_t v, const Line& l) { return v < l.top; });
    const int32_t line = std::max<int32_t>(0, static_cast<int32_t>(it - lines_.begin()) - 1);
    x -= LineStartOffset(lines_[line]);
    int32_t result = lines_[line].start;
    *side = 255;
    const int32_t length = GetLength();
    ForEachPiece(line, [&](const Piece& piece) {
        result = piece.start;
        if (x <= 0) {
            *side = 255;
            return false;
        }
        const Style& style = styles_[piece.style].style;
        if (style.object && piece.end > piece.start) {
            const int32_t w = ObjectWidth(style.object);
            // The outer quarters of an object place the caret beside it and the middle half means
            // the object itself. For a width of 40, x from 0 to 9 is before it, 10 to 29 on it and
            // 30 to 39 after it.
            const int32_t q = w / 4;
            if (x < q) *side = 255;
            else if (x < w - q) *side = 2;
            else {
                result = piece.start + 1;
                *side = x < w ? 0 : 255;
                x -= w;
                return x >= w ? true : x > 0;
            }
            return false;
        }
        FaceScope face;
        face.Select(style.font);
        int32_t end = piece.end;
        // The piece's text end may hold the line's CR or LF (excluded already); a final
        // space or tab on the line is left out unless it ends the text.
        if (piece.last && end > piece.start) {
            const int32_t lineEnd = lines_[line + 1].start;
            const bool endsText = lineEnd >= length && !IsNewline(text_[length - 1]);
            // The position after a wrapped line's last space is the next line's start. Stopping
            // before that space keeps a click to the right of a line on that line.
            if (!endsText && lineEnd == end && IsWhite(text_[end - 1])) --end;
        }
        int32_t sum = 0;
        for (int32_t k = piece.start; k < end; ++k) {
            const int32_t advance = password_ ? GlyphAdvance(face.Fonts(), kStar, kStar)
                                              : GlyphAdvance(face.Fonts(), text_[k], k + 1 < length ? text_[k + 1] : 0);
            if (sum + advance > x) {
                // The nearer edge wins and the exact middle goes left: for a glyph from 20 to 30,
                // x 25 gives the position before it and 26 the one after.
                const int32_t middle = (2 * sum + advance) / 2;
                if (x <= middle) {
                    result = k;
                    *side = 255;
                } else {
                    result = k + 1;
                    *side = 0;
                }
                return false;
            }
            sum += advance;
        }
        result = end;
        *side = 0;
        x -= sum;
        return x > 0;
    });
    return result;
}

// ---- Scroll slots ----

int16_t TextEditPane::GetPageSize(uint32_t horizontal) {
    if (horizontal) return 1;
    Rect area;
    GetContentArea(&area);
    // One line less than fits, so that a line stays in sight from one page to the next: 100 pixels
    // at line height 12 give 8 - 1 = 7.
    return static_cast<int16_t>(area.Height() / std::max(LineHeight(), 1) - 1);
}

int16_t TextEditPane::GetScrollRange(uint32_t horizontal) {
    Rect area;
    GetContentArea(&area);
    if (horizontal) return static_cast<int16_t>(std::max(0, textWidth_ - area.Width()));
    const int32_t h = std::max(LineHeight(), 1);
    // Vertical positions count lines, rounded up so that the last one can be shown whole, while
    // horizontal ones count pixels. A text of 100 in an area of 60 at line height 12 is 40 over
    // and gives 4.
    const int32_t over = textHeight_ - area.Height();
    return static_cast<int16_t>(over > 0 ? (over + h - 1) / h : 0);
}

int16_t TextEditPane::GetScrollPosFromContent(uint32_t horizontal) {
    Rect area;
    GetContentArea(&area);
    const Rect& view = GetViewRect();
    if (horizontal) return static_cast<int16_t>(std::max(0, area.left - view.left));
    const int32_t h = std::max(LineHeight(), 1);
    // The scrolled distance is how far the view's top lies above the content area, again rounded
    // up to whole lines.
    const int32_t over = area.top - view.top;
    return static_cast<int16_t>(over > 0 ? (over + h - 1) / h : 0);
}

int16_t TextEditPane::PosToPixels(uint32_t horizontal, int16_t position) {
    return static_cast<int16_t>(horizontal ? position : position * LineHeight());
}

void TextEditPane::GetContentSize(Extent* out) { *out = Extent{textHeight_, textWidth_}; }

// Old minus new: a higher position moves the content up or left, so the shift is negative.
void TextEditPane::GetScrollDelta(Point* out, uint32_t horizontal, int16_t oldPosition, int16_t newPosition) {
    *out = horizontal ? Point{0, oldPosition - newPosition} : Point{(oldPosition - newPosition) * LineHeight(), 0};
}

void TextEditPane::ScrollCaretIntoView() {
    if (!(options_ & kKeepCaretVisible)) return;
    // The bars come first, because the scroll maximum read below depends on the new text height.
    if (layoutChanged_) {
        layoutChanged_ = false;
        UpdateScrollBars();
    }
    const int32_t h = LineHeight();
    const int32_t caret = caretAtStart_ ? selStart_ : selEnd_;
    const Point at = PosToPoint(caret);
    Rect area;
    GetContentArea(&area);
    if (h > 0) {
        const int16_t old = GetScrollPos(0);
        // The text's first visible pixel row, in text coordinates.
        const int32_t shown = old * h - textTop_;
        int32_t wanted = old;
        // Rounds up to whole lines so that the caret's row is fully visible. With a line height of
        // 12, the first shown row at 24 and the caret at 0, it goes back 35 / 12 = 2 lines.
        if (at.y < shown) wanted = old - (shown - at.y + h - 1) / h;
        else if (at.y + h > shown + area.Height()) wanted = old + (at.y + h - shown - area.Height() + h - 1) / h;
        wanted = std::clamp<int32_t>(wanted, 0, GetScrollMaximum(0));
        if (wanted != old) SetScrollPos(0, old, static_cast<int16_t>(wanted));
    }
    const int16_t oldX = GetScrollPos(1);
    if (at.x < oldX || at.x >= oldX + area.Width()) {
        // Sideways the caret is put in the middle of the area instead of just inside its edge, so
        // typing on does not scroll at each character.
        const int32_t wanted = std::clamp<int32_t>(at.x - area.Width() / 2, 0, GetScrollMaximum(1));
        if (wanted != oldX) SetScrollPos(1, oldX, static_cast<int16_t>(wanted));
    }
}

// ---- Drawing ----

void TextEditPane::DrawContent(int32_t top, int32_t left) {
    Canvas* canvas = Canvas::GetCurrent();
    if (!canvas) return;
    const Rect& view = GetViewRect();
    Rect area;
    GetContentArea(&area);
    Rect::Offset(area, left, top);
    if (!(options_ & kTransparent)) {
        canvas->SetColor(backColor_);
        canvas->FillRect(&area);
    }
    // Text origin on the canvas.
    const int32_t oy = top + view.top + textTop_;
    const int32_t ox = left + view.left;
    const int32_t h = LineHeight();
    FaceScope face;
    FontImageLib* fonts = face.Fonts();
    const int32_t lineCount = GetLineCount();
    std::u16string stars;
    for (int32_t line = 0; line < lineCount; ++line) {
        const int32_t lineTop = oy + lines_[line].top;
        // Line tops only grow, so lines above the area are skipped and the first one below it ends
        // the loop.
        if (lineTop + h <= area.top) continue;
        if (lineTop >= area.bottom) break;
        int32_t penX = ox + LineStartOffset(lines_[line]);
        const int32_t penY = lineTop + h;
        ForEachPiece(line, [&](const Piece& piece) {
            const Style& style = styles_[piece.style].style;
            // Set before the test for an empty piece, since the caret drawn below uses this colour
            // and an empty text has no other piece to take it from.
            currentColor_ = style.color;
            if (piece.end <= piece.start) return true;
            if (style.object) {
                style.object->Draw(penY, penX);
                penX += ObjectWidth(style.object);
                return true;
            }
            face.Select(style.font);
            canvas->SetColor(style.color);
            canvas->SetDrawMode(6);
            if (!fonts) return true;
            if (password_) {
                stars.assign(static_cast<size_t>(piece.end - piece.start), kStar);
                penX += fonts->DrawText(stars.c_str(), Point{penY, penX}, static_cast<int32_t>(stars.size()));
            } else {
                penX += fonts->DrawText(text_.data() + piece.start, Point{penY, penX}, piece.end - piece.start);
            }
            return true;
        });
    }
    // A pane that cannot select shows neither a selection nor a caret, and leaves the candidate
    // position alone.
    if (!(options_ & kSelectable)) return;
    IMEPane* ime = IMEPane::Instance();
    if (selStart_ != selEnd_) {
        int32_t from = selStart_;
        int32_t to = selEnd_;
        // During a composition the selection covers the composed text. Inverting just the unit at
        // the IME's cursor shows where in it the user is.
        if (imeCursor_ != -1) {
            from = std::min(selStart_ + imeCursor_, GetLength());
            to = std::min(from + 1, GetLength());
        }
        const Point a = PosToPoint(from);
        const Point b = PosToPoint(to);
        Rect last;
        auto invert = [&](int32_t y, int32_t x0, int32_t x1) {
            last = Rect{oy + y, ox + x0, oy + y + h, ox + x1};
            if (x1 > x0) canvas->InvertRect(&last);
        };
        if (a.y == b.y) {
            invert(a.y, a.x, b.x);
        } else {
            invert(a.y, a.x, textWidth_);
            // A selection over several rows is the rest of the first row, a block of full rows and
            // the start of the last. The block exists only when a whole row lies between: at line
            // height 12, tops 0 and 12 have none, while 0 and 24 have one from 12 to 24.
            if (b.y - a.y > h) {
                last = Rect{oy + a.y + h, ox, oy + b.y, ox + textWidth_};
                canvas->InvertRect(&last);
            }
            invert(b.y, 0, b.x);
        }
        if (ime) ime->SetCandidatePosition(last.top, last.left);
        return;
    }
    if (options_ & kReadOnly) return;
    const Point caret = PosToPoint(selStart_);
    // The bar is two pixels wide and straddles the position, except at x 0, where moving it left
    // would put half of it outside the text.
    Rect bar{oy + caret.y, ox + caret.x - (caret.x > 0 ? 1 : 0), oy + caret.y + h, 0};
    bar.right = bar.left + 2;
    canvas->SetColor(currentColor_);
    canvas->FillRect(&bar);
    if (ime) ime->SetCandidatePosition(bar.top, ox + caret.x);
}

// ---- Selection and input ----

void TextEditPane::ChangeSelection(int32_t start, int32_t end, bool keepTyping) {
    // The start argument is the fixed end and the end argument is the caret. They may come in
    // either order: 7 and 3 are stored as 3 to 7 with caretAtStart_ set.
    const int32_t length = GetLength();
    start = std::clamp(start, 0, length);
    end = std::clamp(end, 0, length);
    uint32_t atStart = 0;
    if (end < start) {
        std::swap(start, end);
        atStart = 1;
    }
    // An unchanged selection returns before the click count is reset, and the click counting in
    // HandleContentMouse depends on this.
    if (start == selStart_ && end == selEnd_ && atStart == caretAtStart_) return;
    selStart_ = start;
    selEnd_ = end;
    caretAtStart_ = atStart;
    if (!keepTyping) typingSet_ = false;
    clickCount_ = 0;
    ScrollCaretIntoView();
}

void TextEditPane::SetSelection(int32_t start, int32_t end) { ChangeSelection(start, end, false); }

void TextEditPane::SetEditable(uint32_t editable, uint32_t selectable) {
    const uint32_t readOnly = editable ? 0 : kReadOnly;
    if ((options_ & kReadOnly) != readOnly) {
        options_ = (options_ & ~kReadOnly) | readOnly;
        // The modes are 0 for read only, 2 for a password and 1 otherwise, so a password pane made
        // editable again gets its own mode back.
        SetImeMode(readOnly ? 0 : password_ ? 2 : 1);
    }
    options_ = selectable ? options_ | kSelectable : options_ & ~kSelectable;
}

void TextEditPane::WordRange(int32_t pos, int32_t* start, int32_t* end) const {
    const int32_t length = GetLength();
    pos = std::clamp(pos, 0, length);
    if (length == 0) {
        *start = *end = 0;
        return;
    }
    // The word is the stretch around pos that is all white space or all not, so punctuation counts
    // as part of a word. In "ab  cd" position 2 gives 2 to 4, and the end, position 6, takes the
    // last character and gives 4 to 6.
    const int32_t at = std::min(pos, length - 1);
    const bool white = IsWhite(text_[at]);
    int32_t s = at;
    while (s > 0 && IsWhite(text_[s - 1]) == white) --s;
    int32_t e = at + 1;
    while (e < length && IsWhite(text_[e]) == white) ++e;
    *start = s;
    *end = e;
}

int32_t TextEditPane::NewCaretPosition(uint8_t key, uint8_t modifiers) {
    // The key and the modifiers are added up to one code: Ctrl adds 4 and Alt adds 8 to an arrow.
    // Ctrl+Left is 4, the word start; Alt+Left is 8, the same as Home; Alt+Up is 2 + 8 = 10, the
    // text's start.
    int32_t code = 0;
    switch (key) {
    case kKeyLeft: code = 0; break;
    case kKeyRight: code = 1; break;
    case kKeyUp: code = 2; break;
    case kKeyDown: code = 3; break;
    case kKeyHome: code = 8; break;
    case kKeyEnd: code = 9; break;
    default: break;
    }
    if (modifiers & Modifier::Ctrl) code += 4;
    if ((modifiers & Modifier::Alt) && key != kKeyHome && key != kKeyEnd) code += 8;
    const int32_t caret = caretAtStart_ ? selStart_ : selEnd_;
    const int32_t length = GetLength();
    const int32_t h = LineHeight();
    Rect area;
    GetContentArea(&area);
    const Rect& view = GetViewRect();
    // The first visible pixel row in text coordinates, the same system as the line tops.
    const int32_t viewTop = area.top - view.top - textTop_;
    auto lineFullyInView = [&](bool lastLine) {
        int32_t found = -1;
        for (int32_t line = 0; line < GetLineCount(); ++line) {
            const int32_t t = lines_[line].top;
            if (t >= viewTop && t + h <= viewTop + area.Height()) {
                found = line;
                if (!lastLine) break;
            }
        }
        return found;
    };
    switch (code) {
    case 0: return std::max(0, caret - 1);
    case 1: return std::min(length, caret + 1);
    case 2: {
        const Point p = PosToPoint(caret);
        // One pixel above the row lands in the line before. On the first line this is -1, for
        // which PointToPos returns 0.
        return PointToPos(p.y - 1, p.x, nullptr);
    }
    case 3: {
        const Point p = PosToPoint(caret);
        return PointToPos(p.y + h, p.x, nullptr);
    }
    case 4: {
        if (caret == 0) return 0;
        int32_t s = 0;
        int32_t e = 0;
        // Looks at the character left of the caret, so white space is a stop of its own: in "ab
        // cd" the caret goes from 5 to 3, then to 2, then to 0.
        WordRange(caret - 1, &s, &e);
        return s;
    }
    case 5: {
        if (caret >= length) return length;
        int32_t s = 0;
        int32_t e = 0;
        WordRange(caret, &s, &e);
        return e;
    }
    case 6:
    case 7: {
        const int32_t line = lineFullyInView(code == 7);
        if (line < 0) return caret;
        const int32_t target = lines_[line].start;
        // The first press goes to the first or last fully visible line. When the caret is already
        // there, the next moves on by the area's height less one row.
        if (target != caret) return target;
        const Point p = PosToPoint(caret);
        const int32_t step = area.Height() - h;
        return PointToPos(code == 6 ? p.y - step : p.y + step, 0, nullptr);
    }
    case 8: return lines_[LineOf(caret)].start;
    case 9: {
        if (caret == length && length > 0 && IsNewline(text_[length - 1])) return length;
        const int32_t line = LineOf(caret);
        // One before the next line's start, so the caret stays on this line, in front of its
        // newline or of the last unit before the wrap.
        return line + 1 < GetLineCount() ? lines_[line + 1].start - 1 : length;
    }
    case 10: return 0;
    case 11: return length;
    default: return caret;
    }
}

void TextEditPane::MoveCaret(Event* event) {
    const int32_t target = NewCaretPosition(event->key, event->modifiers);
    if (event->modifiers & Modifier::Shift) {
        // With Shift the end opposite the caret stays fixed, and the selection can turn round past
        // it.
        const int32_t other = caretAtStart_ ? selEnd_ : selStart_;
        ChangeSelection(other, target, false);
        return;
    }
    // Without Shift an arrow only collapses the selection: Left and Up to its start, the other
    // keys to its end. The target worked out above is not used then.
    if (selStart_ != selEnd_) {
        const bool back = event->key == kKeyLeft || event->key == kKeyUp;
        const int32_t to = back ? selStart_ : selEnd_;
        ChangeSelection(to, to, false);
        return;
    }
    ChangeSelection(target, target, false);
}

bool TextEditPane::OnContentKey(Event* event) { return HandleContentKey(event); }

bool TextEditPane::HandleContentKey(Event* event) {
    if (options_ & kReadOnly) return false;
    if (event->kind == EventKind::KeyDown) {
        switch (event->key) {
        case kKeyBack:
            modified_ = 1;
            if (selStart_ != selEnd_) {
                Delete(selStart_, selEnd_);
                // Delete clamps the selection but does not collapse it. After removing 2 to 5 of
                // 10 characters the end would still be 5, over text that was never selected.
                selEnd_ = selStart_;
            } else if (selStart_ > 0) {
                const int32_t at = selStart_ - 1;
                Delete(at, selStart_);
                // Set directly, because ChangeSelection would discard the typing style that the
                // deletion has just stored.
                selStart_ = selEnd_ = at;
                ScrollCaretIntoView();
            }
            return false;
        case kKeyReturn: {
            const char16_t lf = kLF;
            Insert(&lf, 1);
            return false;
        }
        case kKeyEnd:
        case kKeyHome:
        case kKeyLeft:
        case kKeyUp:
        case kKeyRight:
        case kKeyDown:
            MoveCaret(event);
            return true;
        case kKeyDelete:
            modified_ = 1;
            if (selStart_ != selEnd_) {
                Delete(selStart_, selEnd_);
                selEnd_ = selStart_;
            } else if (selStart_ < GetLength()) {
                Delete(selStart_, selStart_ + 1);
            }
            return true;
        default:
            return false;
        }
    }
    if (event->kind != EventKind::Character || event->textLength == 0) return false;
    switch (event->text[0]) {
    // The control characters sent for Ctrl+C, Ctrl+X and Ctrl+V.
    case 0x03: return Copy(false);
    case 0x18: return Copy(true);
    case 0x16: return Paste();
    // The key-down for Return has already put in its newline, so the character is not inserted a
    // second time.
    case kLF:
    case kCR: return false;
    default:
        modified_ = 1;
        Insert(event->text, event->textLength);
        return true;
    }
}

void TextEditPane::ToTextPoint(const Event* event, int32_t* y, int32_t* x) const {
    Rect area;
    GetContentArea(&area);
    // Event coordinates count from the corner of the content area. Adding the scrolled distance
    // and taking off textTop_ undoes the origin that DrawContent uses.
    const Rect& view = GetViewRect();
    *y = event->y + area.top - view.top - textTop_;
    *x = event->x + area.left - view.left;
}

void TextEditPane::SelectForPointer(int32_t y, int32_t x) {
    uint8_t side = 0;
    int32_t q = PointToPos(y, x, &side);
    if (clickCount_ == 0) {
        // On the middle of an object the position is the one before it; one more takes the object
        // into the selection.
        if (side == 2) ++q;
        ChangeSelection(gAnchorStart, q, false);
        return;
    }
    int32_t s = 0;
    int32_t e = 0;
    // On the right half of a character the position is already past it, so the word is looked up
    // one to the left.
    if (clickCount_ == 1) WordRange(side == 0 && q > 0 ? q - 1 : q, &s, &e);
    else GetLineRange(q, &s, &e);
    // Dragging back before the anchor fixes its far end, so the anchored word stays selected. With
    // the anchor 4 to 7 and the pointer in a word from 0 to 3, the selection is 0 to 7 with the
    // caret at 0.
    if (gAnchorStart >= q) ChangeSelection(gAnchorEnd, s, false);
    else ChangeSelection(gAnchorStart, e, false);
}

bool TextEditPane::OnContentMouse(Event* event) { return HandleContentMouse(event); }

bool TextEditPane::HandleContentMouse(Event* event) {
    if (!(options_ & kSelectable)) return false;
    int32_t y = 0;
    int32_t x = 0;
    ToTextPoint(event, &y, &x);
    switch (event->kind) {
    case EventKind::LeftButtonDown:
    case EventKind::LeftButtonDoubleClick: {
        Rect area;
        GetContentArea(&area);
        if (HitTest(event->y + area.top, event->x + area.left) == -1) return false;
        uint8_t side = 0;
        const int32_t p = PointToPos(y, x, &side);
        // The character under the pointer, as against p, the nearest caret position.
        const int32_t hit = side == 0 && p > 0 ? p - 1 : p;
        PaneMan* panes = PaneMan::Instance();
        const uint32_t now = panes ? panes->Now() : event->time;
        // The unsigned difference stays right when the clock wraps. The position must be the same
        // too, so two quick clicks at different places are two single clicks.
        const bool multiple = now - lastClickTime_ < kDoubleClickMs && p == lastClickPos_;
        lastClickTime_ = now;
        lastClickPos_ = p;
        lastClickSide_ = side;
        if (event->modifiers & Modifier::Shift) {
            // Shift+click extends the selection from the end opposite the caret.
            gAnchorStart = gAnchorEnd = caretAtStart_ ? selEnd_ : selStart_;
            clickCount_ = 0;
        } else if (multiple) {
            // Count 1 picks words and 2 picks lines; further clicks stay at 2.
            const uint8_t count = static_cast<uint8_t>(std::min(clickCount_ + 1, 2));
            if (count == 1) WordRange(hit, &gAnchorStart, &gAnchorEnd);
            else GetLineRange(p, &gAnchorStart, &gAnchorEnd);
            clickCount_ = count;
        } else {
            clickCount_ = 0;
            gAnchorStart = gAnchorEnd = p;
        }
        // The object of the one selected character, when the press falls on it.
        TextEditObject* pressed = selEnd_ - selStart_ == 1 && hit == selStart_ ? StyleAt(selStart_).object : nullptr;
        // Setting the selection resets the count when it changes it: a double click selects the
        // word and leaves the count at 0, a third click selects the same word (count 1) and a
        // fourth the line.
        if (clickCount_ == 0) SelectForPointer(y, x);
        else ChangeSelection(gAnchorStart, gAnchorEnd, false);
        // The move and release cases act only while a part has the focus, so this press is what
        // starts a drag and the release ends it.
        SetFocus(kContentPart);
        if (pressed) pressed->OnMouseEvent(event, 0, 0);
        return true;
    }
    case EventKind::MouseMove:
        if (GetFocusPart() == -1) return false;
        SelectForPointer(y, x);
        return true;
    case EventKind::LeftButtonUp:
        if (GetFocusPart() == -1) return false;
        SetFocus(-1);
        return true;
    default:
        return false;
    }
}

bool TextEditPane::OnContentIme(Event* event) {
    if (event->kind == EventKind::ImeComposition && event->textLength > 0) {
        // A read-only pane takes no composition.
        if (options_ & kReadOnly) return false;
        const int32_t start = selStart_;
        // The composition goes into the text and is left selected, so the next composition event
        // replaces it through Insert's normal replacing of the selection.
        Insert(event->text, event->textLength);
        ChangeSelection(start, std::min(start + static_cast<int32_t>(event->textLength), GetLength()), false);
        imeCursor_ = static_cast<int32_t>(event->value);
        return true;
    }
    if (event->kind == EventKind::ImeComposition || event->kind == EventKind::ImeEnd) {
        // An empty composition or the end of one takes out what is still selected, which is the
        // composed text.
        if (!(options_ & kReadOnly) && selStart_ != selEnd_) {
            modified_ = 1;
            Delete(selStart_, selEnd_);
            selEnd_ = selStart_;
        }
        if (event->kind == EventKind::ImeEnd) {
            modified_ = 1;
            imeCursor_ = -1;
        }
        return true;
    }
    return false;
}

// ---- Clipboard ----

int32_t TextEditPane::GetSelectedText(int32_t from, int32_t to, std::u16string* out) const {
    from = std::clamp(from, 0, GetLength());
    to = std::clamp(to, 0, GetLength());
    if (to < from) std::swap(from, to);
    out->assign(text_.begin() + from, text_.begin() + to);
    return to - from;
}

int32_t TextEditPane::GetStyleBlock(int32_t from, int32_t to, std::vector<uint8_t>* out) const {
    from = std::clamp(from, 0, GetLength());
    to = std::clamp(to, 0, GetLength());
    if (to < from) std::swap(from, to);
    out->clear();
    if (from >= to) return 0;
    const int32_t first = RunOf(from);
    // The run of the last character included. Looking up to itself could bring in a run that
    // begins just after the range.
    const int32_t last = RunOf(to - 1);
    const int32_t k = last - first + 1;
    out->assign(static_cast<size_t>(4 + 16 * k), 0);
    Put16(*out, 0, static_cast<uint16_t>(k));
    for (int32_t i = 0; i < k; ++i) {
        const Run& run = runs_[first + i];
        const Style& s = styles_[run.style].style;
        const size_t at = static_cast<size_t>(4 + 16 * i);
        // Starts are relative to the range, and the first is 0 even when its run began earlier.
        // With runs at 0 and 5, the range 3 to 8 gives records at 0 and 2.
        Put16(*out, at, static_cast<uint16_t>(i == 0 ? 0 : run.start - from));
        Put16(*out, at + 4, s.font);
        (*out)[at + 6] = s.color.r;
        (*out)[at + 7] = s.color.g;
        (*out)[at + 8] = s.color.b;
        (*out)[at + 9] = s.color.a;
    }
    return static_cast<int32_t>(out->size());
}

void TextEditPane::CopyToClipboard(const TextEditScrap& scrap) {
    const std::u16string& text = scrap.GetText();
    const std::vector<uint8_t>& styles = scrap.GetStyles();
    std::vector<uint8_t> block;
    if (!styles.empty()) {
        const size_t n = text.size();
        // The block is a 32-bit unit count, the units, a 32-bit style size and the style bytes.
        // Three characters with one 20-byte style block make 8 + 6 + 20 = 34 bytes.
        block.assign(8 + 2 * n + styles.size(), 0);
        Put32(block, 0, static_cast<uint32_t>(n));
        for (size_t i = 0; i < n; ++i) Put16(block, 4 + 2 * i, text[i]);
        Put32(block, 4 + 2 * n, static_cast<uint32_t>(styles.size()));
        std::memcpy(block.data() + 8 + 2 * n, styles.data(), styles.size());
    }
    // The plain text is put there as well, for programs that do not know the private format.
    platform::Clipboard::Put(text, GetPrivateFormat(), styles.empty() ? nullptr : &block);
}

bool TextEditPane::PasteFromClipboard(TextEditScrap* scrap) {
    scrap->Clear();
    std::u16string text;
    std::vector<uint8_t> styles;
    std::vector<uint8_t> block;
    bool fromBlock = false;
    if (platform::Clipboard::GetFormat(GetPrivateFormat(), &block) && block.size() >= 8) {
        // n and m come from the block: both must fit it exactly, and m must be a whole style block.
        const uint64_t n = Get32(block.data());
        // Computed in 64 bits, so that a huge count cannot wrap round and appear to fit.
        if (8 + 2 * n <= block.size()) {
            const uint64_t m = Get32(block.data() + 4 + 2 * n);
            const uint8_t* s = block.data() + 8 + 2 * n;
            // The size first: the record count k is read only once the block holds it.
            const bool sized = 8 + 2 * n + m == block.size();
            const bool styleOk = m == 0 || (m >= 4 && sized && m == 4 + 16 * static_cast<uint64_t>(Get16(s)));
            if (sized && styleOk) {
                for (uint64_t i = 0; i < n; ++i) text.push_back(static_cast<char16_t>(Get16(block.data() + 4 + 2 * i)));
                styles.assign(s, s + m);
                fromBlock = true;
            }
        }
    }
    if (!fromBlock && !platform::Clipboard::GetText(&text)) return false;
    // Replaced one for one, so that the style records' positions still match. LF and tab become
    // spaces and CR is kept as the line break.
    for (char16_t& c : text)
        if (c >= 1 && c <= 0x1F && c != kCR) c = u' ';
    scrap->SetText(text.data(), static_cast<int32_t>(std::min<size_t>(text.size(), 0x7FFFFFFF)));
    scrap->SetStyles(styles.data(), static_cast<int32_t>(styles.size()));
    return true;
}

bool TextEditPane::Copy(bool cut) {
    if (selStart_ == selEnd_) return false;
    // A password never leaves the field in clear, nor is it destroyed by a cut.
    if (password_) return false;
    TextEditScrap scrap;
    std::u16string text;
    std::vector<uint8_t> styles;
    GetSelectedText(selStart_, selEnd_, &text);
    GetStyleBlock(selStart_, selEnd_, &styles);
    scrap.SetText(text.data(), static_cast<int32_t>(text.size()));
    scrap.SetStyles(styles.data(), static_cast<int32_t>(styles.size()));
    // The scrap holds its own copies by now, so deleting the selection does not affect what goes
    // to the clipboard.
    if (cut) {
        modified_ = 1;
        Delete(selStart_, selEnd_);
        selEnd_ = selStart_;
    }
    CopyToClipboard(scrap);
    return true;
}

bool TextEditPane::Paste() {
    if (!platform::Clipboard::IsFormatAvailable(GetPrivateFormat()) && !platform::Clipboard::IsTextAvailable())
        return false;
    TextEditScrap scrap;
    if (!PasteFromClipboard(&scrap)) return false;
    const std::u16string& raw = scrap.GetText();
    // Filtered first, then cut to what Insert's 16-bit count and the limit allow; Insert cuts
    // the text at its end as before.
    std::u16string filtered;
    const size_t limit = static_cast<size_t>(std::min<int32_t>(std::max<int32_t>(maxLength_, 0), kMaxText));
    for (size_t i = 0; i < raw.size() && filtered.size() < limit; ++i)
        if (Keeps(raw[i])) filtered.push_back(raw[i]);
    // Style records count positions of the raw text: re-base them on the filtered text.
    std::vector<uint8_t> styles = scrap.GetStyles();
    // The lengths differ when units were dropped or the text was cut; with equal lengths the
    // positions are right as they are.
    if (!styles.empty() && filtered.size() != raw.size()) {
        // One entry for each raw position and one for the end. If unit 1 of 4 is dropped the table
        // reads 0, 1, 1, 2, 3, so a record at raw position 2 moves to 1.
        std::vector<int32_t> rawToFiltered(raw.size() + 1, 0);
        int32_t kept = 0;
        for (size_t i = 0; i < raw.size(); ++i) {
            rawToFiltered[i] = kept;
            if (Keeps(raw[i])) ++kept;
        }
        rawToFiltered[raw.size()] = kept;
        const int32_t k = Get16(styles.data());
        for (int32_t i = 0; i < k; ++i) {
            uint8_t* r = styles.data() + 4 + 16 * i;
            // A start past the raw text is held at its end. Records that end up past a cut text
            // give empty ranges, which ApplyStyleBlock skips.
            const size_t pos = std::min<size_t>(Get16(r), raw.size());
            const auto mapped = static_cast<uint16_t>(rawToFiltered[pos]);
            r[0] = static_cast<uint8_t>(mapped);
            r[1] = static_cast<uint8_t>(mapped >> 8);
        }
    }
    modified_ = 1;
    Insert(filtered.data(), static_cast<int16_t>(filtered.size()), styles.empty() ? nullptr : styles.data(),
           static_cast<int32_t>(styles.size()));
    return true;
}

// ---- Text box ----

TextBoxPane::TextBoxPane(int32_t width, int32_t height, uint32_t transparent, Color textColor, Color backColor,
                         const char16_t* text)
    : TextEditPane(width, height, 1, textColor, backColor, 0, 0, transparent ? kTransparent : 0) {
    // Insert does not look at kReadOnly, which the key and IME handlers test, so code can still
    // fill a box that takes no input. A null text leaves it empty.
    InsertString(text);
    // It never edits or selects, so it shows no caret either.
    SetEditable(0, 0);
}
