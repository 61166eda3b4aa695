// The limits on one entry: each ends in a runtime error of kind Limit, and the next call works.
#include <gtest/gtest.h>

#include <chrono>

#include "SimkinHarness.h"

namespace limitstest {

using namespace simkintest;

namespace {

// A clock that never moves: the time budget never runs out, so only the budget under test stops
// a script however slow the machine is.
std::chrono::steady_clock::time_point FrozenClock() { return {}; }

// A host that makes objects and copies texts for the script, charging the entry for both.
class Maker : public skExecutable {
public:
    bool method(const skString& name, skRValueArray& args, skRValue& result) override {
        if (name == u"Make") {
            skInterpreter::charge(0, 1);
            return true;
        }
        if (name == u"Keep") {
            kept = args[0].str();
            skInterpreter::charge(kept.size());
            return true;
        }
        return skExecutable::method(name, args, result);
    }
    skString kept;
};

struct LimitRow {
    const char* label;
    const char16_t* body;
    void (*tune)(skSettings&);
};

TEST(Limits, EachEndsInLimitAndTheNextCallWorks) {
    const LimitRow rows[] = {
        {"call depth", u"return Rec(0);", [](skSettings& s) { s.maxCallDepth = 50; }},
        {"steps", u"while (true) { ; }", [](skSettings& s) { s.stepBudget = 1000; }},
        {"steps of a for loop", u"for i = 0 to 2147483647 { ; }", [](skSettings& s) { s.stepBudget = 1000; }},
        {"steps of calls", u"while (true) { Five(); }", [](skSettings& s) { s.stepBudget = 1000; }},
        {"text length", u"s = \"x\"; while (true) { s = s # s; }", [](skSettings& s) { s.maxTextLength = 100; }},
        {"text length of an element write", u"s = \"xxxxxxxxxx\"; s = s # s # s; Texts.Title = s;",
         [](skSettings& s) { s.maxTextLength = 25; }},
        {"text budget", u"while (true) { s = \"0123456789\" # \"\"; }", [](skSettings& s) { s.textBudget = 1000; }},
        {"text budget of element writes", u"while (true) { Count = \"0123456789\"; }", [](skSettings& s) { s.textBudget = 1000; }},
        {"text budget of element copies", u"while (true) { List = Texts; }", [](skSettings& s) { s.textBudget = 1000; }},
        {"added elements", u"while (true) { addElement(\"E\"); }", [](skSettings& s) { s.maxAddedElements = 5; }},
        {"objects charged by the host", u"while (true) { maker.Make(); }", [](skSettings& s) { s.objectBudget = 10; }},
        {"texts charged by the host", u"while (true) { maker.Keep(\"0123456789\"); }", [](skSettings& s) { s.textBudget = 100; }},
    };
    for (const LimitRow& r : rows) {
        skSettings settings;
        r.tune(settings);
        settings.clock = FrozenClock;
        Fixture f(r.body, settings);
        Maker maker;
        f.interpreter.addGlobalVariable(u"maker", skRValue(&maker, false));
        const Outcome out = f.run();
        EXPECT_EQ(out.describe(), "runtime Limit") << r.label << "\n" << out.message;
        EXPECT_EQ(out.message.find("time budget"), std::string::npos) << r.label << ": " << out.message;
        EXPECT_EQ(f.run(u"Five").describe(), "int 5") << r.label;
    }
}

TEST(Limits, TimeBudgetReadsTheReplacedClock) {
    auto now = std::make_shared<std::chrono::steady_clock::time_point>();
    skSettings settings;
    settings.stepBudget = 100000000;
    settings.timeBudgetMs = 5000;
    settings.clock = [now] { return *now += std::chrono::milliseconds(100); };  // 100 ms per look
    Fixture f(u"while (true) { ; }", settings);
    const Outcome out = f.run();
    EXPECT_EQ(out.describe(), "runtime Limit");
    EXPECT_NE(out.message.find("time"), std::string::npos) << out.message;
    EXPECT_EQ(f.run(u"Five").describe(), "int 5");
}

// Quickly: a budget other than the wall clock's stops each of them, so a slow machine changes
// nothing (the clock stands still here).
TEST(Limits, DefaultsStopRunawaysQuickly) {
    for (const char16_t* body : {u"return Rec(0);", u"while (true) { ; }", u"s = \"x\"; while (true) { s = s # s; }"}) {
        skSettings settings;
        settings.clock = FrozenClock;
        Fixture f(body, settings);
        const Outcome out = f.run();
        EXPECT_EQ(out.describe(), "runtime Limit") << skToUtf8(body);
        EXPECT_EQ(out.message.find("time budget"), std::string::npos) << skToUtf8(body) << ": " << out.message;
    }
}

// A host method that runs another function of the script while one runs.
class Nested : public skExecutable {
public:
    skXMLExecutable* exec = nullptr;
    bool method(const skString& name, skRValueArray& args, skRValue& result) override {
        if (name != u"Call") return skExecutable::method(name, args, result);
        skRValueArray none;
        return exec->method(args[0].str(), none, result);
    }
};

TEST(Limits, NestedEntriesShareOneBudget) {
    skSettings settings;
    settings.stepBudget = 1000;
    Fixture f(u"i = 0; while (i < 300) { i = i + 1; } return nested.Call(\"Inner\");", settings);
    f.exec.appendFunctionsOf(skXMLExecutable(u"Script", u"<i><function name=\"Inner\">j = 0; while (j &lt; 300) { j = j + 1; } return j;</function></i>"));
    Nested nested;
    nested.exec = &f.exec;
    f.interpreter.addGlobalVariable(u"nested", skRValue(&nested, false));
    // Alone, each part fits the budget; together they do not.
    EXPECT_EQ(f.run(u"Inner").describe(), "int 300");
    EXPECT_EQ(f.run().describe(), "runtime Limit");
    // Call depth counts host re-entries too.
    skSettings shallow;
    shallow.maxCallDepth = 3;
    Fixture g(u"return nested.Call(\"T\");", shallow);
    nested.exec = &g.exec;
    g.interpreter.addGlobalVariable(u"nested", skRValue(&nested, false));
    EXPECT_EQ(g.run().describe(), "runtime Limit");
    EXPECT_EQ(g.run(u"Five").describe(), "int 5");
}

TEST(Limits, ChargingOutsideAnEntryDoesNothing) {
    EXPECT_NO_THROW(skInterpreter::charge(1u << 30, 1u << 30));
    EXPECT_NO_THROW(skInterpreter::checkTime());
}

// A host call that takes long looks at the clock itself: the script stops at the first call past
// the budget, not a thousand calls later.
class SlowHost : public skExecutable {
public:
    std::chrono::steady_clock::time_point* now = nullptr;
    int calls = 0;
    bool method(const skString& name, skRValueArray& args, skRValue& result) override {
        if (name != u"Slow") return skExecutable::method(name, args, result);
        ++calls;
        *now += std::chrono::seconds(1);
        skInterpreter::checkTime();
        return true;
    }
};

TEST(Limits, ASlowHostCallChecksTheTimeBudget) {
    auto now = std::make_shared<std::chrono::steady_clock::time_point>();
    skSettings settings;
    settings.timeBudgetMs = 5000;
    settings.clock = [now] { return *now; };
    Fixture f(u"while (true) { slow.Slow(); }", settings);
    SlowHost slow;
    slow.now = now.get();
    f.interpreter.addGlobalVariable(u"slow", skRValue(&slow, false));
    const Outcome out = f.run();
    EXPECT_EQ(out.describe(), "runtime Limit");
    EXPECT_NE(out.message.find("time budget"), std::string::npos) << out.message;
    EXPECT_EQ(slow.calls, 6);
}

}  // namespace

namespace {

// Deep expressions in every one of many nested calls: each limit alone allows it, the stack
// would not.
TEST(Limits, DeepExpressionsInDeepRecursionStopBeforeTheStackEnds) {
    skString open, close;
    for (int i = 0; i < 190; ++i) open += u"length(", close += u")";
    Fixture f(u"return Deep(1);");
    f.exec.appendFunctionsOf(skXMLExecutable(
        u"Script", u"<i><function name=\"Deep\" params=\"n\">return " + open + u"Deep(n + 1)" + close + u";</function></i>"));
    const Outcome out = f.run();
    EXPECT_EQ(out.describe(), "runtime Limit") << out.message;
    EXPECT_NE(out.message.find("stack"), std::string::npos) << out.message;
    EXPECT_EQ(f.run(u"Five").describe(), "int 5");
}

}  // namespace

}  // namespace limitstest
