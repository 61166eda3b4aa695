/*
 * Splits marked-up text into plain text and style runs. The constructor walks the markup with one
 * StringIter and, after "{=", lends it to ReadMarker, which consumes the code and its value, so
 * the loop resumes right behind the marker. A marker that takes effect adds a run at the plain
 * text's current length. Text before the first run has the initial colour and font 0, and no run
 * records that.
 */
#include "ui/text/StyledString.h"

// The unlimited value is lowered to the largest int32_t because the position is signed.
StringIter::StringIter(const char16_t* text, uint32_t limit)
    : text_(text), limit_(limit == 0xFFFFFFFFu ? 0x7FFFFFFFu : limit) {}

char16_t StringIter::Next() {
    if (!text_ || static_cast<uint32_t>(position_) >= limit_) return 0;
    const char16_t c = text_[position_];
    // The terminating 0 is not passed, so further calls at the end keep returning 0.
    if (c != 0) ++position_;
    return c;
}

namespace {

int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

}  // namespace

StyledString::Code StyledString::ReadMarker(StringIter& in, char16_t* unknown, Color* color, uint16_t* font,
                                            bool* valid, bool* cutOff) {
    *valid = false;
    *cutOff = false;
    const char16_t code = in.Next();
    switch (code) {
    case u'C':
    case u'c': {
        uint32_t value = 0;
        bool ok = true;
        for (int i = 0; i < 6; ++i) {
            const char16_t c = in.Next();
            if (c == 0) {
                *cutOff = true;
                return Code::Color;
            }
            const int digit = HexValue(c);
            // A bad digit does not stop the loop: all six characters are consumed, so none of them
            // shows up in the plain text.
            if (digit < 0) ok = false;
            // Six digits fill the low 24 bits: FF8000 becomes red 255, green 128, blue 0.
            value = value * 16 + static_cast<uint32_t>(digit < 0 ? 0 : digit);
        }
        *valid = ok;
        *color = Color{static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value),
                       255};
        return Code::Color;
    }
    case u'F':
    case u'f': {
        const char16_t c = in.Next();
        if (c == 0) {
            *cutOff = true;
            return Code::Font;
        }
        *valid = c >= u'0' && c <= u'9';
        *font = static_cast<uint16_t>(*valid ? c - u'0' : 0);
        return Code::Font;
    }
    case u'D':
    case u'd':
        return Code::PreviousColor;
    case u'G':
    case u'g':
        return Code::PreviousFont;
    default:
        *unknown = code;
        return Code::None;
    }
}

StyledString::StyledString(const char16_t* markup, Color initial) {
    uint16_t font = 0;
    uint16_t previousFont = 0;
    Color color = initial;
    Color previousColor = initial;
    StringIter in(markup, 0xFFFFFFFFu);
    for (char16_t c = in.Next(); c != 0; c = in.Next()) {
        if (c != u'{') {
            text_.push_back(c);
            continue;
        }
        const char16_t second = in.Next();
        // A lone brace at the end of the text is dropped.
        if (second == 0) break;
        // The second character is copied without being looked at as a brace, so "{{=D" stays plain
        // text.
        if (second != u'=') {
            text_.push_back(u'{');
            text_.push_back(second);
            continue;
        }
        char16_t unknown = 0;
        Color parsedColor;
        uint16_t parsedFont = 0;
        bool valid = false;
        bool cutOff = false;
        switch (ReadMarker(in, &unknown, &parsedColor, &parsedFont, &valid, &cutOff)) {
        case Code::None:
            // The text ended after "{=": nothing is added, and the next read returns 0 and ends
            // the loop.
            if (unknown == 0) break;
            text_.append(u"{=");
            text_.push_back(unknown);
            continue;
        case Code::Color:
            if (valid) {
                // One earlier colour is remembered, not a stack: after red and then blue, "D"
                // gives red, and a second "D" gives red again.
                previousColor = color;
                color = parsedColor;
                AddRun(font, color);
            }
            break;
        case Code::Font:
            if (valid) {
                previousFont = font;
                font = parsedFont;
                AddRun(font, color);
            }
            break;
        case Code::PreviousColor:
            color = previousColor;
            AddRun(font, color);
            break;
        case Code::PreviousFont:
            font = previousFont;
            AddRun(font, color);
            break;
        }
    }
    text_.shrink_to_fit();
    runs_.shrink_to_fit();
}

void StyledString::AddRun(uint16_t font, Color color) {
    // Markers with no text between them add runs at the same position, in markup order.
    runs_.push_back(StyleRun{static_cast<uint32_t>(text_.size()), font, color});
}
