/*
 * Checks three steps of language detection: a POSIX locale name becomes a Windows language
 * identifier, the environment variables are asked in a fixed order, and an identifier becomes an
 * English language name.
 */
#include "platform/Locale.h"

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace {

TEST(Locale, LocaleNamesToLanguageIdentifiers) {
    struct Case {
        const char* locale;
        uint16_t want;
    } cases[] = {
        {"ko_KR.UTF-8", 0x0412}, {"ko", 0x0412},       {"en_US.UTF-8", 0x0409}, {"en_GB", 0x0409},
        {"ja_JP.eucJP", 0x0411}, {"zh_TW.UTF-8", 0x0404}, {"zh_CN.GB18030", 0x0804}, {"zh", 0x0404},
        {"fr_FR@euro", 0x040C},  {"C", 0x0409},        {"POSIX", 0x0409},       {"C.UTF-8", 0x0409},
        {"", 0x0409},            {"xx_YY", 0x0400},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::LanguageFromLocaleName(c.locale), c.want) << c.locale;
}

TEST(Locale, EnvironmentOrder) {
    testsupport::ScopedEnv all("LC_ALL", std::nullopt);
    testsupport::ScopedEnv messages("LC_MESSAGES", "");
    testsupport::ScopedEnv lang("LANG", "ja_JP.UTF-8");
    // LC_ALL is unset and LC_MESSAGES is empty; an empty variable counts as unset, so LANG
    // decides.
    EXPECT_EQ(platform::GetSystemDefaultLanguage(), 0x0411);
    {
        testsupport::ScopedEnv set("LC_MESSAGES", "ko_KR.UTF-8");
        EXPECT_EQ(platform::GetSystemDefaultLanguage(), 0x0412);
        testsupport::ScopedEnv over("LC_ALL", "fr_FR.UTF-8");
        // The low ten bits hold the primary language, so 0x040C gives 0x0C whatever the country
        // part.
        EXPECT_EQ(platform::GetSystemDefaultLanguage() & 0x3FF, 0x0C);
    }
    testsupport::ScopedEnv none("LANG", std::nullopt);
    EXPECT_EQ(platform::GetSystemDefaultLanguage(), 0x0409);
}

TEST(Locale, LanguageNames) {
    EXPECT_EQ(platform::GetLanguageName(0x0412), u"Korean");
    EXPECT_EQ(platform::GetLanguageName(0x0804), u"Chinese");
    // An identifier whose primary language bits are zero has no name and gives empty text.
    EXPECT_EQ(platform::GetLanguageName(0x0400), u"");
}

}  // namespace
