// Scripts a server may send to hurt the client: each ends its entry with one log line naming
// what stopped it, the next script runs as usual, and the host empties cleanly at the end of
// the program whatever its runners are doing.
#include <chrono>

#include "script/ScriptDataObjects.h"
#include "tests/script/ScriptRig.h"

namespace hostiletest {

using scripttest::ScriptRig;
using Lines = std::vector<std::string>;

class HostileScripts : public ScriptRig {};

TEST_F(HostileScripts, EachEndsItsEntryWithOneLineAndTheNextScriptReplies) {
    struct Row {
        const char* name;
        const char* error;  // a part of the one error line
        Lines sent;         // what it sent before it was stopped
    };
    const Row rows[] = {
        {"xxe", "document type declarations are not allowed", {}},
        {"laughs", "document type declarations are not allowed", {}},
        // The step budget ends it; a sanitizer build on a busy machine may spend the time budget first.
        {"spin", "budget spent", {}},
        {"deep", "Script:Deeper:1: calls nested too deeply", {}},
        {"grow", "Script:Main:1: text too long", {}},
        {"flood", "budget spent", {}},
        {"badxml", "Script:4: input ended before all started tags were ended", {}},
        {"badsyntax", "Script:Broken:1:", {"reply badsyntax 7 ok=1"}},
        {"bigreply", "SendReply: the reply does not fit one message", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto started = std::chrono::steady_clock::now();
        ScriptRunner* runner = Start(row.name);
        // Within the entry's time budget (5 s) and a second of slack for a loaded machine.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(6));
        EXPECT_EQ(TakeSent(), row.sent);
        const Lines errors = TakeErrors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind("script error " + std::string(row.name) + " ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(row.error), std::string::npos) << errors[0];
        EXPECT_FALSE(runner->IsEnded());
        runner->End();
        TakeSent();
        Start("hello", 8);
        EXPECT_EQ(TakeSent(), Lines{"reply hello 8"});
        EXPECT_EQ(TakeErrors(), Lines{});
        host.Empty();
    }
}

// The entry's budgets stop the flood of objects and texts; the runner keeps what was made until
// it goes, and no more than the object budget.
TEST_F(HostileScripts, TheFloodStopsWithinTheEntrysBudgets) {
    skSettings settings = host.GetSettings();
    for (const uint64_t objects : {uint64_t(100), uint64_t(10000)}) {
        settings.objectBudget = objects;
        host.SetSettings(settings);
        ScriptRunner* runner = Start("flood");
        const Lines errors = TakeErrors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("budget spent"), std::string::npos) << errors[0];
        // Main's parameters, the array and the structures.
        EXPECT_LE(runner->GetObjects().size(), objects + 1);
        EXPECT_GE(runner->GetObjects().size(), 3u);
        host.Empty();
    }
}

// A global that takes long looks at the clock after each call: a loop of them stops at the time
// budget, not a thousand calls later.
TEST_F(HostileScripts, SlowGlobalsStopAtTheTimeBudget) {
    const scripttest::HandFontService font;
    skSettings settings = host.GetSettings();
    settings.timeBudgetMs = 200;
    host.SetSettings(settings);
    ScriptRunner* runner = scripttest::MakeRunner(
        u"<s><function name=\"Main\">s = \"a\"; for i = 0 to 13 { s = s # s; } "
        u"while (true) { CalcTextHeightForFixedWidth(s, 100000); }</function></s>");
    // A thousand calls would take minutes; one call in the sanitizer build on a busy
    // machine takes seconds by itself.
#ifdef MORVAI_SANITIZE
    constexpr auto kLongestStop = std::chrono::seconds(40);
#else
    constexpr auto kLongestStop = std::chrono::seconds(3);
#endif
    const auto started = std::chrono::steady_clock::now();
    runner->CallMain(nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - started, kLongestStop);
    const Lines errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("time budget spent"), std::string::npos) << errors[0];
    delete runner;
}

TEST_F(HostileScripts, TheHostEmptiesWithRunnersRunningAndEnded) {
    ScriptRunner* running = Start("hello", 1);
    Start("hello", 2);  // outside the table
    ScriptRunner* flooded = Start("flood", 3);
    ScriptRunner* ended = Start("badxml", 4);
    ended->End();
    Start("bye", 5);
    // A runner's object held as user data by another runner's object.
    auto* holder = new S_DataStruct(running);
    skRValueArray store;
    store.push_back(skRValue(u"other"));
    store.push_back(skRValue(new S_Array(flooded), false));
    skRValue result;
    ASSERT_TRUE(holder->method(u"SetUserData", store, result));
    TakeSent();
    TakeErrors();
    EXPECT_EQ(host.LiveCount(), 5u);
    EXPECT_TRUE(host.IsXmlStarted());
    host.Empty();
    EXPECT_EQ(host.LiveCount(), 0u);
    EXPECT_EQ(host.RunningCount(), 0u);
    EXPECT_FALSE(host.IsXmlStarted());
    // Runners still running go without their end messages.
    EXPECT_EQ(TakeSent(), Lines{});
    host.Empty();
}

}  // namespace hostiletest
