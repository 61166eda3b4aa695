/*
 * Splits script text into tokens in one forward pass. Each round skips blanks and comments, notes
 * the line, then picks the kind of token from its first character and takes as many characters as
 * fit. Tokens own copies of their text, so the source need not outlive them. The first error ends
 * the pass by throwing skLexError; otherwise the list closes with a token left at its default
 * type, carrying the last line.
 */
#include "simkin/skLexer.h"

#include <climits>
#include <cstring>

#include "simkin/skRValue.h"

namespace {

struct Reserved {
    const char16_t* word;
    skTok type;
};

const Reserved kReserved[] = {
    {u"and", skTok::And}, {u"case", skTok::Case}, {u"default", skTok::Default}, {u"each", skTok::Each},
    {u"else", skTok::Else}, {u"for", skTok::For}, {u"ge", skTok::Ge}, {u"gt", skTok::Gt}, {u"if", skTok::If},
    {u"in", skTok::In}, {u"le", skTok::Le}, {u"lt", skTok::Lt}, {u"not", skTok::Not}, {u"or", skTok::Or},
    {u"return", skTok::Return}, {u"step", skTok::Step}, {u"switch", skTok::Switch}, {u"to", skTok::To},
    {u"while", skTok::While},
};

// ASCII only: outside literals and comments, an accented letter ends in "unexpected character".
bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

constexpr size_t kMaxName = 255;

}  // namespace

std::vector<skToken> skLexer::tokenize(std::u16string_view s) {
    std::vector<skToken> out;
    int line = 1;
    size_t i = 0;
    // Captures line by reference, so an error reports the line reached so far, and cuts the quoted
    // token to 40 units.
    auto fail = [&](const char* message, std::u16string_view token) {
        throw skLexError{line, skAscii(message), skString(token.substr(0, 40))};
    };
    while (true) {
        while (i < s.size()) {
            if (skIsBlank(s[i])) {
                if (s[i] == u'\n') ++line;
                // Stops before the newline, leaving it to the blank branch, which counts the line.
                ++i;
            } else if (s[i] == u'/' && i + 1 < s.size() && s[i + 1] == u'/') {
                while (i < s.size() && s[i] != u'\n') ++i;
            } else if (s[i] == u'/' && i + 1 < s.size() && s[i + 1] == u'*') {
                i += 2;
                while (i < s.size() && !(s[i] == u'*' && i + 1 < s.size() && s[i + 1] == u'/')) {
                    if (s[i] == u'\n') ++line;
                    ++i;
                }
                i = i < s.size() ? i + 2 : i;
            } else {
                break;
            }
        }
        skToken t;
        // Fixed before the token is read, so a literal that spans lines carries the line where it
        // opens.
        t.line = line;
        if (i >= s.size()) {
            out.push_back(std::move(t));
            return out;
        }
        const char16_t c = s[i];
        const size_t start = i;
        if (IsLetter(c) || c == u'_' || c == u'@') {
            ++i;
            while (i < s.size() && (IsLetter(s[i]) || skIsDigit(s[i]) || s[i] == u'_')) ++i;
            t.text.assign(s.substr(start, i - start));
            if (t.text == u"@") fail("a name must follow '@'", t.text);
            // The '@' is not counted: "@" plus 255 characters passes, as does a plain name of 255.
            if (t.text.size() > kMaxName + (c == u'@' ? 1 : 0)) fail("name too long", t.text);
            t.type = skTok::Name;
            if (c != u'@') {
                for (const Reserved& r : kReserved) {
                    if (t.text == r.word) t.type = r.type;
                }
            }
        } else if (skIsDigit(c)) {
            while (i < s.size() && skIsDigit(s[i])) ++i;
            bool isFloat = false;
            // A dot right after digits always joins the number: "1." is a Float, and "1.x" gives
            // Float "1." and then Name "x". A sign is never part of it, so "-5" is Minus and Int.
            if (i < s.size() && s[i] == u'.') {
                isFloat = true;
                ++i;
                while (i < s.size() && skIsDigit(s[i])) ++i;
            }
            if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
                // Looks ahead with j and moves i only once a digit is found: "2e5" is one Float,
                // while "2e+" gives Int "2", Name "e" and Plus.
                size_t j = i + 1;
                if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) ++j;
                if (j < s.size() && skIsDigit(s[j])) {
                    isFloat = true;
                    while (j < s.size() && skIsDigit(s[j])) ++j;
                    i = j;
                }
            }
            t.text.assign(s.substr(start, i - start));
            if (isFloat) {
                t.type = skTok::Float;
                t.floatValue = skConvert::textToFloat(t.text);
            } else {
                t.type = skTok::Int;
                t.intValue = skConvert::textToInt(t.text);  // saturates
            }
        } else if (c == u'"' || c == u'\'') {
            ++i;
            skString text;
            while (true) {
                // By now line may have moved on to the end of the text, so the error quotes the
                // literal's first 20 units to show where it began.
                if (i >= s.size()) fail("unterminated literal", s.substr(start, 20));
                char16_t d = s[i++];
                // Tested before escapes are decoded, so an escaped quote becomes text and does not
                // close the literal.
                if (d == c) break;
                if (d == u'\n') ++line;
                if (d == u'\\') {
                    if (i >= s.size()) fail("unterminated literal", s.substr(start, 20));
                    d = s[i++];
                    // Characters other than n and t stand for themselves after a backslash,
                    // including the backslash, the quotes and a real line break, which still has
                    // to be counted.
                    if (d == u'n') d = u'\n';
                    else if (d == u't') d = u'\t';
                    else if (d == u'\n') ++line;
                }
                text += d;
            }
            // The size is taken after decoding: 'a' and '\n' are Char, while '', 'ab' and "a" are
            // Text. It counts UTF-16 units, so a character that needs a surrogate pair is Text
            // even in single quotes.
            t.type = (c == u'\'' && text.size() == 1) ? skTok::Char : skTok::Text;
            t.text = std::move(text);
        } else {
            ++i;
            switch (c) {
            case u'(': t.type = skTok::LParen; break;
            case u')': t.type = skTok::RParen; break;
            case u'{': t.type = skTok::LBrace; break;
            case u'}': t.type = skTok::RBrace; break;
            case u'[': t.type = skTok::LBracket; break;
            case u']': t.type = skTok::RBracket; break;
            case u',': t.type = skTok::Comma; break;
            case u';': t.type = skTok::Semi; break;
            case u'.': t.type = skTok::Dot; break;
            case u':': t.type = skTok::Colon; break;
            case u'=': t.type = skTok::Equals; break;
            // Only "!=" is joined into one token; "<=" comes out as Less and then Equals.
            case u'<': t.type = skTok::Less; break;
            case u'>': t.type = skTok::Greater; break;
            case u'#': t.type = skTok::Hash; break;
            case u'&': t.type = skTok::Amp; break;
            case u'+': t.type = skTok::Plus; break;
            case u'-': t.type = skTok::Minus; break;
            case u'*': t.type = skTok::Star; break;
            case u'/': t.type = skTok::Slash; break;
            case u'%': t.type = skTok::Percent; break;
            case u'!':
                if (i < s.size() && s[i] == u'=') {
                    ++i;
                    t.type = skTok::NotEquals;
                    break;
                }
                fail("'!' without '='", u"!");
                break;
            default: fail("unexpected character", s.substr(start, 1));
            }
            // Taken after the switch so that "!=" keeps both characters.
            t.text.assign(s.substr(start, i - start));
        }
        out.push_back(std::move(t));
    }
}
