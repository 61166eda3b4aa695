// The global functions that need no dialog, a table each: calls without their arguments,
// numbers to text and back, random draws, text measures, metadata, the club login, and the
// kit's limits from the stored settings.
#include <climits>
#include <map>

#include "app/MetaDataMan.h"
#include "app/RegistryConfig.h"
#include "frontend/ClubCheck.h"
#include "platform/Clock.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "tests/frontend/ClubRig.h"
#include "tests/script/ScriptRig.h"
#include "tests/support/HandFont.h"
#include "tests/support/TempDir.h"
#include "tools/worldgen/lib/MetaDataWriter.h"

namespace globalstest {

using scripttest::MakeRunner;
using scripttest::ScriptRig;
using Lines = std::vector<std::string>;

// Calls the script globals by name from C++, one table row per case, and compares the result as
// text. Call packs the arguments, hands them to the runner's method and turns the answer into a
// string, while error lines and sent messages are taken separately from the rig. Random numbers,
// fonts, metadata and the club request are process-wide services, so a test seeds, creates or
// replaces the one it needs before calling. The settings test at the end stands apart from the
// fixture: it writes stored values and follows them into a ScriptHost and its runner.
class GlobalFunctions : public ScriptRig {
protected:
    // The script's own Main does not matter here: most tests only need a live runner whose globals
    // can be called.
    GlobalFunctions() : runner(MakeRunner(u"<s><function name=\"Main\">return 1;</function></s>")) {}
    ~GlobalFunctions() override { delete runner; }

    // The global's result, starting from the text "preset"; "refused" when the call failed.
    std::string Call(const char16_t* name, const std::vector<skRValue>& values) {
        skRValueArray args;
        for (const skRValue& v : values) args.push_back(v);
        // The starting text shows whether a global wrote a result at all: a call that succeeds but
        // leaves the result alone comes back as "preset", which the cut club answer relies on.
        skRValue result(u"preset");
        if (!runner->method(name, args, result)) return "refused";
        return skToUtf8(result.str());
    }

    // Owned by the fixture and deleted in its destructor, unless a test has ended it and set it to
    // null.
    ScriptRunner* runner;
};

TEST_F(GlobalFunctions, EachCalledWithoutItsArgumentsFailsWithOneLine) {
    struct Row {
        const char16_t* name;
        bool needsArguments;
    };
    // Dispose has to stay the last row, because it ends the runner that the other rows are called
    // on.
    const Row rows[] = {
        {u"CreateDataStruct", false},   {u"CreateArray", false},   {u"CreateParams", false},
        {u"SendReply", true},           {u"GetTextWidth", true},   {u"GetTextHeight", false},
        {u"CalcTextHeightForFixedWidth", true}, {u"GetScreenWidth", false}, {u"GetScreenHeight", false},
        {u"DebugBreak", false},         {u"AddGlobal", true},      {u"RemoveGlobal", true},
        {u"Int2Str", true},             {u"Str2Int", true},        {u"SetRandomSeed", false},
        {u"GetRandom", true},           {u"GetStringFromMetaData", true}, {u"AuthorizeZemkoClub", true},
        {u"Dispose", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(skToUtf8(row.name));
        const std::string result = Call(row.name, {});
        const Lines errors = TakeErrors();
        if (row.needsArguments) {
            EXPECT_EQ(result, "refused");
            ASSERT_EQ(errors.size(), 1u);
            // Even a global that takes several arguments reports just the first one missing,
            // counted from 1.
            EXPECT_EQ(errors[0], "script error test " + skToUtf8(row.name) + ": argument 1 was not passed");
        } else {
            EXPECT_NE(result, "refused");
            EXPECT_EQ(errors, Lines{});
        }
    }
    // Only Dispose sent anything: the end of a script that never replied.
    EXPECT_EQ(TakeSent(), Lines{"end test 7"});
    // The flush releases the runner that Dispose ended; the pointer is then cleared, or the
    // destructor would delete it a second time.
    bin.Flush();
    runner = nullptr;
}

// The test world's script of these functions; its own "GetRandom" is never reached.
TEST_F(GlobalFunctions, TheGlobalsScriptsReply) {
    Start("globals", 3);
    EXPECT_EQ(TakeSent(), Lines{"reply globals 3 global=7 int2str=7,007,-07,1234 metadata=[] own=3 random=41 same=5 "
                                "screen=800x600 str2int=42,0,-15"});
    EXPECT_EQ(TakeErrors(), Lines{});
    // After its reply the script is no longer in the host's running table.
    EXPECT_EQ(host.FindRunning(u"globals"), nullptr);
}

TEST_F(GlobalFunctions, NumbersToTextAndBack) {
    // The second argument is a least width that counts the sign: -7 at width 3 is "-07", and the
    // smallest int at width 12 is a sign and 11 digits. A longer number is not cut, and a width of
    // 0 or less pads nothing. Width 300 is held to 255 characters, hence 254 zeros and the 7.
    // Texts are accepted for both arguments.
    const std::pair<std::vector<skRValue>, std::string> formats[] = {
        {{int32_t(7)}, "7"},
        {{int32_t(7), int32_t(3)}, "007"},
        {{int32_t(-7), int32_t(3)}, "-07"},
        {{int32_t(1234), int32_t(2)}, "1234"},
        {{int32_t(7), int32_t(-1)}, "7"},
        {{int32_t(-7), int32_t(0)}, "-7"},
        {{int32_t(7), int32_t(300)}, std::string(254, '0') + "7"},
        {{int32_t(INT_MIN), int32_t(12)}, "-02147483648"},
        {{skRValue(u"42"), skRValue(u"4")}, "0042"},
    };
    for (const auto& [args, text] : formats) EXPECT_EQ(Call(u"Int2Str", args), text);
    // Leading white space and one sign are skipped, then digits are read up to the first other
    // character, so "42abc" is 42 and "- 3" is 0. Values beyond 32 bits stop at the nearest limit
    // instead of wrapping, and digits outside ASCII do not count as digits.
    const std::pair<const char16_t*, int32_t> numbers[] = {
        {u"  42abc", 42},       {u"abc", 0},          {u"-15", -15},
        {u"+5", 5},             {u"2147483648", INT_MAX}, {u"99999999999999999999", INT_MAX},
        {u"-2147483649", INT_MIN}, {u"\u0664\u0662", 0}, {u"\t\n7", 7},
        {u"- 3", 0},            {u"", 0},
    };
    for (const auto& [text, number] : numbers) EXPECT_EQ(Call(u"Str2Int", {skRValue(text)}), std::to_string(number)) << skToUtf8(text);
}

TEST_F(GlobalFunctions, RandomDrawsShareTheProgramsGenerator) {
    const auto draw = [this](int32_t low, int32_t high) { return std::stoll(Call(u"GetRandom", {low, high})); };
    Call(u"SetRandomSeed", {int32_t(1)});
    // The range 0 to 32767 passes the generator's number through unchanged, so 41 is the first
    // draw after seed 1.
    EXPECT_EQ(draw(0, 32767), 41);
    // Below the minimum: the minimum, and no draw is spent.
    Call(u"SetRandomSeed", {int32_t(1)});
    EXPECT_EQ(draw(9, 2), 9);
    // Still the first draw of seed 1, which proves that the call above spent none: -2147483648 +
    // 41. The range holds 4294967296 values, more than 32 bits can count, so its width must not
    // overflow.
    EXPECT_EQ(draw(INT_MIN, INT_MAX), int64_t(INT_MIN) + 41);
    // The script's draws and the program's come from one sequence.
    platform::SeedRandom(1);
    // Spends the first number, so that second holds the next one; below, the program draws the
    // first after the same seed and the script must get the second.
    platform::Random();
    const int second = platform::Random();
    Call(u"SetRandomSeed", {int32_t(1)});
    platform::Random();
    EXPECT_EQ(draw(0, 32767), second);
    std::map<int64_t, int> seen;
    // Both bounds belong to the range: equal bounds return that number, and 1 to 6 must yield all
    // six values. The sequence goes on from seed 1, so the outcome does not change from run to
    // run.
    for (int i = 0; i < 600; ++i) {
        EXPECT_EQ(draw(5, 5), 5);
        ++seen[draw(1, 6)];
    }
    // A std::map is sorted by key, so with six keys, least 1 and greatest 6, no draw fell outside
    // the range.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen.begin()->first, 1);
    EXPECT_EQ(seen.rbegin()->first, 6);
    // Without an argument the seed is the clock's second.
    Call(u"SetRandomSeed", {});
    // Drawn before the clock is read again, so the second read below can be later than the
    // script's seed but not earlier.
    const int64_t timed = draw(0, 32767);
    platform::SeedRandom(static_cast<uint32_t>(platform::TimeSeconds()));
    const int64_t again = platform::Random();
    // The second may have turned in between: then the two seeds differ by one.
    platform::SeedRandom(static_cast<uint32_t>(platform::TimeSeconds() - 1));
    // The right side draws from the seed one second back, set just above, and is evaluated only
    // when the first comparison fails.
    EXPECT_TRUE(timed == again || timed == platform::Random());
}

TEST_F(GlobalFunctions, TextMeasuresUseTheCurrentFont) {
    // The same calls are made twice, first without a font and then with one; expected below
    // follows this order.
    const std::pair<const char16_t*, std::vector<skRValue>> calls[] = {
        {u"GetTextWidth", {skRValue(u"ab c")}},
        {u"GetTextHeight", {}},
        {u"CalcTextHeightForFixedWidth", {skRValue(u"aaaa aaaa"), int32_t(400)}},
        {u"CalcTextHeightForFixedWidth", {skRValue(u"aaaa aaaa"), int32_t(30)}},
        {u"CalcTextHeightForFixedWidth", {skRValue(u"aaaa"), int32_t(0)}},
        {u"CalcTextHeightForFixedWidth", {skRValue(u"aaaa"), int32_t(-3)}},
    };
    // Without a font service every measure is 0.
    for (const auto& [name, args] : calls) EXPECT_EQ(Call(name, args), "0") << skToUtf8(name);

    // Provides the font from here to the end of the test, so the loop above has to come before it.
    const scripttest::HandFontService font;
    const std::string line = std::to_string(handfont::kLineHeight);
    // "ab c" is three letters and a space. The nine characters fit one line at width 400 but break
    // at the space into two at width 30; a width of 0 or less measures 0.
    const std::string expected[] = {std::to_string(3 * handfont::kLetterAdvance + handfont::kSpaceAdvance), line, line,
                                    std::to_string(2 * handfont::kLineHeight), "0", "0"};
    for (size_t i = 0; i < std::size(calls); ++i) EXPECT_EQ(Call(calls[i].first, calls[i].second), expected[i]) << i;
}

TEST_F(GlobalFunctions, MetadataTextsByKeyAndIndex) {
    testsupport::TempDir dir;
    MetaDataMan cache(platform::FromUtf8(dir.Path()));
    // At 255 characters this is as long as a key may be: the rows that add "more" pass 259 and
    // must still find it.
    const std::u16string longKey(255, u'k');
    for (const std::u16string& name : {std::u16string(u"Items"), longKey}) {
        auto* elem = new MetaDataElem();
        elem->SetName(name);
        // Both elements get the same content: "Sword" with two texts and the long key with one.
        elem->SetBlob(worldgen::BuildMetaDataBlob({{u"Sword", {u"A sharp blade.", u"Heavy."}}, {longKey, {u"long"}}}));
        cache.AddElem(elem);
    }
    struct Row {
        std::u16string key;
        std::u16string subKey;
        int32_t index;
        std::string text;
    };
    // Indexes count from 0, and one outside the texts gives an empty text. 65536 would be 0 if cut
    // to 16 bits and must not return the first text. Names are compared with case, so "items"
    // finds nothing.
    const Row rows[] = {
        {u"Items", u"Sword", 1, "Heavy."},
        {u"Items", u"Sword", 0, "A sharp blade."},
        {u"Items", u"Sword", 2, ""},
        {u"Items", u"Sword", -1, ""},
        {u"Items", u"Sword", 65536, ""},
        {u"Items", u"Shield", 0, ""},
        {u"items", u"Sword", 0, ""},
        {longKey + u"more", u"Sword", 1, "Heavy."},
        {u"Items", longKey + u"more", 0, "long"},
    };
    // The first ten characters are enough to name a row; the long keys would swamp the message.
    for (const Row& row : rows)
        EXPECT_EQ(Call(u"GetStringFromMetaData", {skRValue(row.key), skRValue(row.subKey), row.index}), row.text)
            << skToUtf8(row.key.substr(0, 10)) << " " << row.index;
}

// Adds a local club service with a single account and its settings in a store of the test's own.
class ScriptClubLogin : public GlobalFunctions {
protected:
    void SetUp() override {
        // A skip here leaves out the test body, but TearDown still runs, so that must not rely on
        // club being set.
        if (!clubtest::Certificates().Made()) GTEST_SKIP() << clubtest::Certificates().error;
        club = std::make_unique<clubtest::ClubRig>(std::map<std::string, std::string>{{"user7", "pw7"}});
        ASSERT_TRUE(club->Start()) << club->Error();
        ASSERT_TRUE(club->Settings(true));
    }
    // The test puts in a request function of its own; left there, it would answer later tests as
    // well.
    void TearDown() override { ClubCheck::SetRequest(nullptr); }

    // Declared before club, so the separate settings store is destroyed after it.
    testsupport::IsolatedXdg xdg;
    std::unique_ptr<clubtest::ClubRig> club;
};

TEST_F(ScriptClubLogin, TheScriptsCheckAgainstTheClubService) {
    using Mode = testserver::ClubResponder::Mode;
    const std::u16string good = club->Format();
    std::u16string other = good;
    // Swaps the 11 characters of the query for other parameter names, which the service does not
    // accept as a login.
    other.replace(other.find(u"id=%s&pw=%s"), 11, u"who=%s&what=%s");
    struct Row {
        const char* name;
        std::u16string id;
        std::u16string format;
        Mode mode;
        std::string result;
        std::string target;  // empty: no request
    };
    // The id is put in lower case before it is sent. A redirect is not followed and counts as no.
    // An answer cut off midway leaves the result untouched, hence "preset". An id with a full stop
    // and a format for another host are turned down before any request goes out.
    const Row rows[] = {
        {"accepted, asked in lower case", u"User7", good, Mode::Normal, "true", "/check?id=user7&pw=pw7"},
        {"answer 0", u"user7", other, Mode::Normal, "false", "/check?who=user7&what=pw7"},
        {"no such id", u"user8", good, Mode::Normal, "false", "/check?id=user8&pw=pw7"},
        {"cut after the status", u"user7", good, Mode::Cut, "preset", "/check?id=user7&pw=pw7"},
        {"redirect", u"user7", good, Mode::Redirect, "false", "/check?id=user7&pw=pw7"},
        {"full stop in the id", u"user.7", good, Mode::Normal, "false", ""},
        {"another host", u"user7", u"https://127.0.0.1/check?id=%s&pw=%s", Mode::Normal, "false", ""},
    };
    testserver::ClubResponder& responder = club->Responder();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        responder.SetMode(row.mode);
        const size_t before = responder.RequestCount();
        EXPECT_EQ(Call(u"AuthorizeZemkoClub", {skRValue(row.id), skRValue(u"pw7"), skRValue(row.format)}), row.result);
        const Lines targets = responder.Targets();
        // One request at most per row; this also makes sure targets is not empty before back() is
        // used.
        ASSERT_EQ(targets.size(), before + (row.target.empty() ? 0 : 1));
        if (!row.target.empty()) {
            EXPECT_EQ(targets.back(), row.target);
        }
    }
    // Refusals and broken answers are results, not script errors.
    EXPECT_EQ(TakeErrors(), Lines{});
    // An empty answer is no.
    ClubCheck::SetRequest([](const std::string&, size_t, const platform::WebGetOptions& options, std::string* body) {
        EXPECT_EQ(options.totalTimeoutMs, 3000u);
        body->clear();
        return platform::WebGetOutcome::Read;
    });
    EXPECT_EQ(Call(u"AuthorizeZemkoClub", {skRValue(u"user7"), skRValue(u"pw7"), skRValue(good)}), "false");
}

TEST(ScriptSettings, StoredLimitsReachTheKit) {
    testsupport::IsolatedXdg xdg;
    // Opens the same place in the store that config is made for: the rows are written through key
    // and read back through config.
    auto key = platform::RegistryKey::Open(platform::RegistryRoot::CurrentUser, u"Software\\Zemko\\Morvai",
                                           platform::RegistryKey::Access::ReadWrite, true);
    ASSERT_NE(key, nullptr);
    RegistryConfig config(u"Zemko", u"Morvai");
    const skSettings defaults;
    EXPECT_EQ(ScriptHost::ReadSettings(nullptr).stepBudget, defaults.stepBudget);
    struct Row {
        const char16_t* name;
        uint32_t stored;  // 0: deleted
        // One column type for settings of different widths: the lambdas below capture nothing, so
        // they convert to this function pointer and widen to 64 bits.
        uint64_t (*read)(const skSettings&);
        uint64_t expected;
    };
    const auto depth = [](const skSettings& s) { return uint64_t(s.maxCallDepth); };
    const auto steps = [](const skSettings& s) { return uint64_t(s.stepBudget); };
    const auto stack = [](const skSettings& s) { return uint64_t(s.stackBudget); };
    const auto entities = [](const skSettings& s) { return uint64_t(s.xmlEntityLimit); };
    // 2000 is the highest call depth taken; 2001 is not lowered to it but falls back to 200, the
    // value used when nothing is stored. A stack budget of 7 MiB reads back as 6 MiB.
    const Row rows[] = {
        {u"script.maxCallDepth", 50, depth, 50},
        {u"script.maxCallDepth", 2000, depth, 2000},
        {u"script.maxCallDepth", 2001, depth, 200},
        {u"script.maxCallDepth", 0, depth, 200},
        {u"script.stepBudget", 5000, steps, 5000},
        {u"script.xmlEntityLimit", 1000, entities, 1000},
        {u"script.stackBudget", 1u << 20, stack, 1u << 20},
        {u"script.stackBudget", 7u << 20, stack, uint64_t(6) << 20},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(skToUtf8(row.name) + " " + std::to_string(row.stored));
        if (row.stored)
            key->SetNumber(row.name, row.stored);
        else
            key->DeleteValue(row.name);
        EXPECT_EQ(row.read(ScriptHost::ReadSettings(&config)), row.expected);
    }
    // The text is compared with case: "Flat" is not recognised and gives the layered order.
    const std::pair<const char16_t*, skPrecedence> orders[] = {
        {u"flat", skPrecedence::Flat}, {u"layered", skPrecedence::Layered}, {u"Flat", skPrecedence::Layered}};
    for (const auto& [text, precedence] : orders) {
        key->SetString(u"script.precedence", text);
        EXPECT_EQ(ScriptHost::ReadSettings(&config).precedence, precedence) << skToUtf8(text);
    }
    // The host reads them once, from the settings service, and its runners run with them.
    key->SetString(u"script.precedence", u"flat");
    key->SetNumber(u"script.stepBudget", 5000);
    config.LoadStore();
    ScriptHost host;
    EXPECT_EQ(host.GetSettings().stepBudget, 5000u);
    ScriptRunner* runner = scripttest::MakeRunner(u"<s><function name=\"T\">return 1 + 2 * 3;</function></s>");
    EXPECT_EQ(runner->GetInterpreter().settings().precedence, skPrecedence::Flat);
    skRValueArray none;
    skRValue result;
    EXPECT_TRUE(runner->method(u"T", none, result));
    // The flat order works from left to right, (1 + 2) * 3 = 9; the layered order would give 7.
    EXPECT_EQ(result.intValue(), 9);
    // Deleted by hand while host, a local of this test, still exists.
    delete runner;
}

}  // namespace globalstest
