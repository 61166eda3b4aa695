// The system's language. Linux has no system default language identifier; it is read from the
// environment (LC_ALL, then LC_MESSAGES, then LANG, the first that is set and not empty) and
// given as the Windows language identifier the program's language table is keyed by: the
// primary language in the low 10 bits, the sublanguage above.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// 0x0412 for "ko_KR.UTF-8", 0x0409 for "en_US" and for the "C"/"POSIX" locale or none at all,
// 0x0411 for "ja_JP", 0x0404 for "zh_TW" and 0x0804 for "zh_CN"; a language the table does not
// know gives primary language 0 (neutral).
uint16_t GetSystemDefaultLanguage();
// The same from one locale name ("ko_KR.UTF-8", "fr", "C").
uint16_t LanguageFromLocaleName(std::string_view locale);
// The English name of a language's primary identifier ("Korean", "English"), empty when unknown.
std::u16string GetLanguageName(uint16_t languageId);

}  // namespace platform
