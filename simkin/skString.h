// The kit's text type: UTF-16 code units, compared unit by unit. Xerces' XMLCh is char16_t, so
// texts pass between the document and the kit unconverted.
#pragma once

#include <string>
#include <string_view>

using skString = std::u16string;

// UTF-8 form of a text, for messages (unpaired surrogates become U+FFFD).
std::string skToUtf8(std::u16string_view text);
// UTF-16 form of UTF-8 bytes (invalid sequences become U+FFFD).
skString skFromUtf8(std::string_view bytes);
// ASCII-only literal helper for the kit's own messages.
skString skAscii(std::string_view ascii);
// The blanks and digits of the kit's number and script syntax: ASCII only, whatever the locale.
inline bool skIsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}
inline bool skIsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
