/*
 * Turns a POSIX locale name into a Windows language identifier, and such an identifier back into
 * an English name, both by a linear search of one constant table. GetSystemDefaultLanguage picks
 * the locale name from the environment and leaves the parsing to LanguageFromLocaleName. Nothing
 * is cached, so a later call sees a changed environment.
 */
#include "platform/Locale.h"

#include <cstdlib>

namespace platform {

namespace {

constexpr uint16_t kSublangDefault = 1;

struct Language {
    const char* code;  // ISO 639-1
    uint16_t primary;
    const char16_t* name;
};

// Two codes share 0x14; a search by identifier stops at the first of them, and both carry the same
// name.
constexpr Language kLanguages[] = {
    {"ar", 0x01, u"Arabic"},     {"bg", 0x02, u"Bulgarian"},  {"ca", 0x03, u"Catalan"},
    {"zh", 0x04, u"Chinese"},    {"cs", 0x05, u"Czech"},      {"da", 0x06, u"Danish"},
    {"de", 0x07, u"German"},     {"el", 0x08, u"Greek"},      {"en", 0x09, u"English"},
    {"es", 0x0A, u"Spanish"},    {"fi", 0x0B, u"Finnish"},    {"fr", 0x0C, u"French"},
    {"he", 0x0D, u"Hebrew"},     {"hu", 0x0E, u"Hungarian"},  {"is", 0x0F, u"Icelandic"},
    {"it", 0x10, u"Italian"},    {"ja", 0x11, u"Japanese"},   {"ko", 0x12, u"Korean"},
    {"nl", 0x13, u"Dutch"},      {"nb", 0x14, u"Norwegian"},  {"no", 0x14, u"Norwegian"},
    {"pl", 0x15, u"Polish"},     {"pt", 0x16, u"Portuguese"}, {"ro", 0x18, u"Romanian"},
    {"ru", 0x19, u"Russian"},    {"hr", 0x1A, u"Croatian"},   {"sk", 0x1B, u"Slovak"},
    {"sv", 0x1D, u"Swedish"},    {"th", 0x1E, u"Thai"},       {"tr", 0x1F, u"Turkish"},
    {"id", 0x21, u"Indonesian"}, {"uk", 0x22, u"Ukrainian"},  {"vi", 0x2A, u"Vietnamese"},
};

// Folds ASCII only, so the result does not depend on the C locale in force.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool SameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k) {
        if (Lower(a[k]) != Lower(b[k])) return false;
    }
    return true;
}

}  // namespace

uint16_t LanguageFromLocaleName(std::string_view locale) {
    const size_t end = locale.find_first_of("_.@-");
    const std::string_view language = locale.substr(0, end);
    const std::string_view rest = end == std::string_view::npos ? std::string_view() : locale.substr(end);
    // For "ko_KR.UTF-8" the language is "ko", the rest "_KR.UTF-8" and the territory "KR";
    // "zh.UTF-8" has no territory, because its rest starts with a dot.
    const std::string_view territory = rest.size() >= 3 && (rest[0] == '_' || rest[0] == '-') ? rest.substr(1, 2) : std::string_view();
    if (language.empty() || SameNoCase(language, "c") || SameNoCase(language, "posix")) {
        return 0x09 | (kSublangDefault << 10);
    }
    for (const Language& l : kLanguages) {
        if (!SameNoCase(language, l.code)) continue;
        uint16_t sub = kSublangDefault;
        // Chinese sublanguages: traditional (Taiwan) is the default, simplified for the mainland.
        if (l.primary == 0x04) {
            if (SameNoCase(territory, "cn")) sub = 2;
            else if (SameNoCase(territory, "hk")) sub = 3;
            else if (SameNoCase(territory, "sg")) sub = 4;
        }
        // The territory counts for Chinese alone: "en_GB" gives 0x09 | (1 << 10) = 0x0409, just as
        // "en_US" does.
        return static_cast<uint16_t>(l.primary | (sub << 10));
    }
    return kSublangDefault << 10;
}

uint16_t GetSystemDefaultLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first variable with a value decides, even when its language is not in the table; the
        // later ones are not tried then.
        if (value && *value) return LanguageFromLocaleName(value);
    }
    return LanguageFromLocaleName("C");
}

std::u16string GetLanguageName(uint16_t languageId) {
    // Drops the sublanguage: 0x0804 & 0x3FF is 0x04, Chinese.
    const uint16_t primary = languageId & 0x3FF;
    for (const Language& l : kLanguages) {
        if (l.primary == primary) return l.name;
    }
    return {};
}

}  // namespace platform
