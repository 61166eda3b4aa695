/*
 * Builds small archives holding a string table, loads them through LanguageMan and checks the
 * strings, code page and name length that each language index gives. Further tests cover the
 * choice of a language from locale names and environment variables, and the filling of numbered
 * markers in a text. Making a LanguageMan changes process-wide settings, so the fixture puts them
 * back after each test. An archive has to be open in the pool before the LanguageMan that reads it
 * is made.
 */
#include <optional>

#include "app/DATFile.h"
#include "app/LanguageMan.h"
#include "platform/Locale.h"
#include "platform/UniAPI.h"
#include "tests/app/ArchiveTestSupport.h"
#include "tools/worldgen/lib/TextWriters.h"

namespace {

std::vector<uint8_t> Utf16File(std::u16string_view text) {
    // These two bytes are the byte order mark of little-endian UTF-16.
    std::vector<uint8_t> bytes = {0xFF, 0xFE};
    worldgen::AppendUtf16(bytes, text);
    return bytes;
}

class Language : public archivetest::ClientFolder {
protected:
    void TearDown() override {
        language_.reset();
        // The code page and name length are globals that outlive the object; without this reset, a
        // test that ended on another language would affect the ones after it.
        UniAPI::SetCurrentCodePage(437);
        MaxNameLength = 12;
        ClientFolder::TearDown();
    }
    void Basic(const std::vector<uint8_t>& strings) {
        worldgen::ArchiveWriter basic;
        basic.Add(u"Strings.txt", strings);
        WriteBytes("Basic.dat", basic.Build());
        // A failed ASSERT leaves just this helper, and the calling test goes on.
        ASSERT_TRUE(Pool().Open(0, u"Basic.dat", false));
    }
    LanguageMan& Make(int index) {
        // The new object is built before the old one is destroyed, and a reference returned by an
        // earlier call dangles from then on.
        language_ = std::make_unique<LanguageMan>(index);
        return *language_;
    }
    std::unique_ptr<LanguageMan> language_;
};

}  // namespace

TEST_F(Language, ReadsTheSectionOfItsLanguage) {
    // The blank line ends the section, so entry 29 is not part of language 1. Lines without a
    // leading number, or with one outside the range, are passed over without disturbing their
    // neighbours.
    Basic(Utf16File(
        u"Language 0\r\n0 KO\r\n\r\n"
        u"Language 1\r\n"
        u"0 Morvai\r\n"
        u"25\r\n"
        u"26 a\\nb\r\n"
        u"no number here\r\n"
        u"27 first\r\n"
        u"27 second\r\n"
        u"3000 out of range\r\n"
        u"-1 negative\r\n"
        u"28 back\\slash\r\n"
        u"\r\n"
        u"29 after the section\r\n"));
    const LanguageMan& language = Make(1);
    EXPECT_EQ(language.GetLanguage(), 1);
    EXPECT_EQ(std::u16string(language.GetString(0)), u"Morvai");
    EXPECT_EQ(std::u16string(language.GetString(25)), u"");
    // The file holds a backslash followed by n, which turns into a line feed; the backslash in
    // entry 28 stays because another letter follows.
    EXPECT_EQ(std::u16string(language.GetString(26)), u"a\nb");
    // When a number occurs twice, the later line wins.
    EXPECT_EQ(std::u16string(language.GetString(27)), u"second");
    EXPECT_EQ(std::u16string(language.GetString(28)), u"back\\slash");
    EXPECT_EQ(std::u16string(language.GetString(29)), u"");
    EXPECT_EQ(std::u16string(language.GetString(2999)), u"");
    EXPECT_EQ(std::u16string(language.GetString(3000)), u"");
    EXPECT_EQ(std::u16string(language.GetString(-1)), u"");
}

TEST_F(Language, LanguageSetsCodePageAndNameLength) {
    worldgen::StringTableWriter table;
    // The sections are set out of index order, so the lookup cannot rely on their position.
    table.Set(0, 0, u"모르바이");
    table.Set(2, 0, u"モルヴァイ");
    table.Set(3, 0, u"莫爾瓦伊");
    table.Set(1, 0, u"Morvai");
    Basic(table.Build());
    struct Case {
        int index;
        unsigned codePage;
        int nameLength;
        std::u16string title;
    } cases[] = {{0, 949, 6, u"모르바이"}, {1, 437, 12, u"Morvai"}, {2, 932, 12, u"モルヴァイ"}, {3, 950, 12, u"莫爾瓦伊"}};
    for (const Case& c : cases) {
        const LanguageMan& language = Make(c.index);
        EXPECT_EQ(UniAPI::GetCurrentCodePage(), c.codePage);
        EXPECT_EQ(MaxNameLength, c.nameLength);
        EXPECT_EQ(UserIdLength, c.nameLength);
        EXPECT_EQ(MaxCharacterNameLength, c.nameLength);
        EXPECT_EQ(std::u16string(language.GetString(0)), c.title);
        // The title survives the trip through the language's code page.
        EXPECT_EQ(UniAPI::FromCodePage(UniAPI::ToCodePage(c.title)), c.title);
    }
}

TEST_F(Language, MissingTableOrSectionLeavesEmptyStrings) {
    worldgen::StringTableWriter table;
    table.Set(1, 5, u"english only");
    Basic(table.Build());
    EXPECT_EQ(std::u16string(Make(2).GetString(5)), u"");
    // The first archive has to go, or its table would still be found; the new one has no
    // Strings.txt at all.
    Pool().CloseAll();
    worldgen::ArchiveWriter other;
    other.Add(u"Other.txt", {});
    WriteBytes("Basic2.dat", other.Build());
    ASSERT_TRUE(Pool().Open(0, u"Basic2.dat", false));
    EXPECT_EQ(std::u16string(Make(1).GetString(5)), u"");
}

TEST_F(Language, LongAndOddLinesEndCleanly) {
    std::u16string longLine = u"Language 1\r\n7 " + std::u16string(5000, u'x') + u"\r\n8 next\r\n";
    std::vector<uint8_t> bytes = Utf16File(longLine);
    bytes.push_back('9');  // half a unit at the end
    Basic(bytes);
    const LanguageMan& language = Make(1);
    // The number and the space before the text take two units of the limit. The rest of the long
    // line must be skipped to its end, or entry 8 would not be read.
    EXPECT_EQ(std::u16string(language.GetString(7)).size(), LanguageMan::kMaxLineLength - 2);
    EXPECT_EQ(std::u16string(language.GetString(8)), u"next");
}

// The language part has to match as a whole: "kor" does not count as "ko" and falls back to index
// 1, while a territory, encoding or modifier after the language is ignored.
TEST(LanguageChoice, FromTheLocale) {
    struct Case {
        const char* locale;
        int index;
    } cases[] = {{"ko_KR.UTF-8", 0}, {"en_US.UTF-8", 1}, {"ja_JP.eucJP", 2}, {"zh_TW.Big5", 3},
                 {"zh", 3},          {"fr_FR.UTF-8", 1}, {"C", 1},           {"", 1},
                 {"kor", 1},         {"ja@latin", 2}};
    for (const Case& c : cases)
        EXPECT_EQ(LanguageMan::LanguageIndexFromId(platform::LanguageFromLocaleName(c.locale)), c.index) << c.locale;

    struct Environment {
        std::optional<std::string> all, messages, lang;
        int index;
    } environments[] = {
        {"", "ja_JP.UTF-8", "ko_KR.UTF-8", 2},
        {"fr_FR", "ja_JP.UTF-8", "ko_KR.UTF-8", 1},
        {std::nullopt, std::nullopt, "ko_KR.UTF-8", 0},
        {std::nullopt, std::nullopt, std::nullopt, 1},
    };
    // LC_ALL goes before LC_MESSAGES, and that before LANG. In the second row French from LC_ALL
    // decides, giving the fallback 1 although the other two name supported languages.
    for (const Environment& e : environments) {
        testsupport::ScopedEnv all("LC_ALL", e.all), messages("LC_MESSAGES", e.messages), lang("LANG", e.lang);
        EXPECT_EQ(LanguageMan::SystemLanguageIndex(), e.index);
    }
}

TEST(LanguageFormat, ReplacesMarkersInOrder) {
    // Markers are filled in number order, one occurrence each, and a missing marker ends the work:
    // "^2 then ^3" has no ^1 and stays as it is. Inserted text is not searched again, so an
    // argument "^2" survives while the real ^2 becomes B.
    struct Case {
        std::u16string text;
        std::vector<std::u16string> args;
        std::u16string result;
    } cases[] = {
        {u"^1 has ^2", {u"A", u"B"}, u"A has B"},
        {u"^2 then ^1", {u"A", u"B"}, u"B then A"},
        {u"^2 then ^3", {u"A", u"B", u"C"}, u"^2 then ^3"},
        {u"^1 ^1", {u"A"}, u"A ^1"},
        {u"^1 and ^2", {u"A"}, u"A and ^2"},
        {u"^1 and ^2", {}, u"^1 and ^2"},
        {u"^1 ^2", {u"^2", u"B"}, u"^2 B"},
        {u"^1^2^3", {u"x", u"y", u"z"}, u"xyz"},
        {u"no markers", {u"A"}, u"no markers"},
        {u"^^11", {u"A"}, u"^A1"},
    };
    for (const Case& c : cases) {
        std::vector<std::u16string_view> views(c.args.begin(), c.args.end());
        std::u16string got;
        // The length of a braced list is fixed in the source, so each argument count needs its own
        // call. The default stands for three, the largest count in the table.
        switch (views.size()) {
            case 0: got = LanguageMan::ReplaceMarkers(c.text, {}); break;
            case 1: got = LanguageMan::ReplaceMarkers(c.text, {views[0]}); break;
            case 2: got = LanguageMan::ReplaceMarkers(c.text, {views[0], views[1]}); break;
            default: got = LanguageMan::ReplaceMarkers(c.text, {views[0], views[1], views[2]}); break;
        }
        EXPECT_EQ(got, c.result) << platform::ToUtf8(c.text);
    }
}

TEST_F(Language, FormatCutsAtTheBuffer) {
    worldgen::StringTableWriter table;
    table.Set(1, 40, u"Hello ^1!");
    Basic(table.Build());
    const LanguageMan& language = Make(1);
    const std::u16string server(5000, u'w');
    char16_t buffer[8];
    // "Hello " takes six units and one w the seventh, leaving the eighth for the terminator, which
    // the returned count leaves out.
    EXPECT_EQ(language.Format(buffer, 8, 40, {server}), 7u);
    EXPECT_EQ(std::u16string(buffer), u"Hello w");
    EXPECT_EQ(language.Format(40, {u"you"}), u"Hello you!");
    // A capacity of 1 has room for the terminator alone.
    EXPECT_EQ(language.Format(buffer, 1, 40, {u"you"}), 0u);
    EXPECT_EQ(buffer[0], 0);
}
