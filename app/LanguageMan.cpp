#include "app/LanguageMan.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

DEFINE_CLASS_RECORD(LanguageMan, LObject)

int MaxNameLength = 12;

LanguageMan::LanguageMan() {
    const char* locale = nullptr;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = std::getenv(name);
        if (locale && *locale) break;
    }
    if (!locale) return;
    static const char* const kPrefixes[] = {"ko", "en", "ja", "zh"};
    for (int index = 0; index < 4; ++index) {
        if (std::strncmp(locale, kPrefixes[index], 2) == 0) language_ = index;
    }
}

const char16_t* LanguageMan::GetString(int) const { return u""; }
