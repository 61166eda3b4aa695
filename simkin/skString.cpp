/*
 * Converts between UTF-16 and UTF-8 without ever failing: what can't be decoded turns into U+FFFD
 * and the scan goes on behind it.
 */
#include "simkin/skString.h"

#include <cstdint>

std::string skToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Each half of the pair carries ten bits. D83D DE00 gives 0x3D << 10 = 0xF400, plus
            // 0x10000 and 0x200, which is U+1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(text[i + 1]) - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

skString skFromUtf8(std::string_view bytes) {
    skString out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        const uint8_t b = uint8_t(bytes[i]);
        uint32_t c = 0xFFFD;
        size_t len = 1;
        if (b < 0x80) {
            c = b;
        } else if (b >= 0xC2 && b < 0xF5) {
            len = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            if (i + len <= bytes.size()) {
                // Strips the length marker from the lead byte: the mask is 0x1F for two bytes,
                // 0x0F for three and 0x07 for four.
                uint32_t v = b & (0x3F >> (len - 1));
                bool ok = true;
                for (size_t k = 1; k < len; ++k) {
                    const uint8_t t = uint8_t(bytes[i + k]);
                    // Shortening len to k makes the scan resume at the offending byte, so it is
                    // decoded in its own right: E2 41 42 gives U+FFFD, A, B.
                    if ((t & 0xC0) != 0x80) { ok = false; len = k; break; }
                    v = (v << 6) | (t & 0x3F);
                }
                // Smallest value that needs each length. E0 80 80 decodes to 0, below 0x800, so
                // this overlong form is refused.
                static const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
                if (ok && v >= least[len] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) c = v;
            } else {
                len = bytes.size() - i;
            }
        }
        i += len;
        if (c >= 0x10000) {
            out += char16_t(0xD800 + ((c - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

// Widens byte by byte without decoding, so the input has to be pure ASCII.
skString skAscii(std::string_view ascii) { return skString(ascii.begin(), ascii.end()); }
