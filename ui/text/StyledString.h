// Inline style markup of chat lines and server texts. A marker is "{=" and a code letter (either
// case): "C" with six hexadecimal digits sets the colour, "D" goes back to the colour before the
// last "C", "F" with one decimal digit sets the font face, "G" goes back to the face before the
// last "F". StyledString turns a marked-up text into its plain text and a list of style runs;
// StringIter is the small reader the parser and the text pane walk text with.
//
// The markup comes from other players and the server: any number of markers is taken, and a
// malformed "C" or "F" marker (a character that is no hexadecimal or decimal digit) is consumed
// and changes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/Color.h"
#include "app/LObject.h"

class StringIter : public LObject {
public:
    // A limit of -1 (0xFFFFFFFF) reads up to the text's terminating 0.
    StringIter(const char16_t* text, uint32_t limit);
    // The unit at the position, moving on by one; 0 at the limit (a 0 in the text also gives 0).
    char16_t Next();
    int32_t GetPosition() const { return position_; }

private:
    const char16_t* text_;
    uint32_t limit_;
    int32_t position_ = 0;
};

struct StyleRun {
    uint32_t position = 0;  // first character of the plain text the run applies to
    uint16_t font = 0;
    Color color;
};

class StyledString : public LObject {
public:
    StyledString(const char16_t* markup, Color initial);

    const char16_t* GetText() const { return text_.c_str(); }
    int32_t GetLength() const { return static_cast<int32_t>(text_.size()); }
    const StyleRun* GetRuns() const { return runs_.data(); }
    int32_t GetRunCount() const { return static_cast<int32_t>(runs_.size()); }

    // The markers' meaning, shared with the text pane, which reads "D" and "G" its own way.
    enum class Code { None, Color, PreviousColor, Font, PreviousFont };
    // Reads what follows a "{=" from the iterator. Returns Code::None with the code unit in
    // *unknown when the letter is no code (0 when the text ended), Code::Color / Code::Font with
    // *valid false when the value is malformed or cut off (*cutOff true when the text ended).
    static Code ReadMarker(StringIter& in, char16_t* unknown, Color* color, uint16_t* font, bool* valid,
                           bool* cutOff);

private:
    void AddRun(uint16_t font, Color color);

    std::u16string text_;
    std::vector<StyleRun> runs_;
};
