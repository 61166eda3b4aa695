#include "platform/CharClass.h"

#include <locale.h>
#include <wctype.h>

namespace platform {

namespace {

// The built-in UTF-8 locale carries the full Unicode classification whatever the user's locale
// is; without it only ASCII is classified.
locale_t UnicodeLocale() {
    static const locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
        return l ? l : newlocale(LC_CTYPE_MASK, "C", nullptr);
    }();
    return locale;
}

}  // namespace

bool IsLetterOrDigit(char32_t c) {
    if (c < 0x80) return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    const locale_t locale = UnicodeLocale();
    return locale && iswalnum_l(static_cast<wint_t>(c), locale) != 0;
}

char32_t ToLowerCase(char32_t c) {
    if (c < 0x80) return c >= U'A' && c <= U'Z' ? c + 32 : c;
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return c;
    const locale_t locale = UnicodeLocale();
    return locale ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale)) : c;
}

}  // namespace platform
