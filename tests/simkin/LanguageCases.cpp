// The language's cases, each run under both operator tables.
#include <gtest/gtest.h>

#include "SimkinHarness.h"
#include "simkin/skXMLDocument.h"

namespace languagecasestest {

using namespace simkintest;

namespace {

// One row of the table: body is the script a Fixture is built from, and the other two are the text
// describe() must give for its outcome, be it a value or an error.
struct Case {
    const char16_t* body;
    const char* expected;      // Outcome::describe()
    // Null means both tables must agree, as for 10 - 2 - 3, which is int 5 under either.
    const char* flat = nullptr;  // when the flat table differs
};

// Where a row has two results, the flat table works strictly left to right: 1 + 2 * 3 is (1 + 2) *
// 3 = 9, and 4 # 2 * 3 joins "42" first, then gives 126 as a float because one operand is text.
// Comparison follows the left operand, so 5 = "05" is true but "05" = 5 is false. Integers wrap at
// 32 bits: with x = 2147483647 and y = 2, x * y is -2, less y is -4, plus x is 2147483643. A for
// loop leaves out its end value, so 0 to 3 runs three times.
const Case kCases[] = {
    {u"return 1 + 2 * 3;", "int 7", "int 9"},
    {u"return \"a\" # 1 + 2;", "str a3", "float 2.000000"},
    {u"x = 2; return x = 2 and 0 = 0;", "bool false", "bool true"},
    {u"return 4 # 2 * 3;", "str 46", "float 126.000000"},
    {u"return 10 - 2 - 3;", "int 5"},
    {u"return not 1 = 0;", "bool true"},
    {u"return 1 ! = 2;", "parse"},
    {u"if (1) { ; } else if (0) { ; }", "parse"},
    {u"while (0) { }", "parse"},
    {u"break;", "parse"},
    {u"return;", "parse"},
    {u"x = 1;; /* c */ return x; // d", "int 1"},
    {u"return length(\"a\\\"b\\\\c\\n\");", "int 6"},
    {u"return 'ab' # '' # 'c';", "str abc"},
    {u"return 1e2 + 0.5;", "float 100.500000"},
    {u"return 7 / 2;", "int 3"},
    {u"return -7 % 3;", "int -1"},
    {u"return \"7\" + 1;", "float 8.000000"},
    {u"return 'a' + 1;", "float 98.000000"},
    {u"return \"10\" < \"9\";", "bool false"},
    {u"return (5 = \"05\") # (\"05\" = 5);", "str truefalse"},
    {u"return (1.0 = \"1\") # (\"1\" = 1.0);", "str truefalse"},
    {u"return (\"\" = null) # isObject(null);", "str truetrue"},
    {u"return (true = \"1\") # (\"yes\" or 0);", "str truefalse"},
    {u"return -\"2.5\";", "int -2"},
    {u"return (3 <= 3) # (1.5 >= 2);", "str truefalse"},
    {u"return 1 / 0;", "runtime DivideByZero"},
    {u"return 5 % 0;", "runtime DivideByZero"},
    {u"return 5 % 0.5;", "runtime DivideByZero"},
    {u"return 2147483647 + 1;", "int -2147483648"},
    {u"x = 2147483647; y = 2; return x * y - y + x;", "int 2147483643"},
    {u"a = 4; b = 2; return a + b # b * a;", "str 68", "float 248.000000"},
    {u"x = 1.5; i = 2; return i + x - i;", "float 1.500000"},
    {u"s = \"abc\"; s = 5; return s + 1;", "int 6"},
    {u"i = \"x\"; for i = 0 to 2 { ; } return i # \"\";", "str 1"},
    {u"n = \"x\"; x = 5; return @n;", "int 5"},
    {u"m = \"Five\"; return @m() + 1;", "int 6"},
    {u"Five();", "int 5"},
    {u"Five(); trace(\"t\");", "str "},
    {u"x = 1;", "str preset"},
    {u"x = 1; return ReadX();", "runtime Unknown"},
    {u"g = 8; return ReadG() # g;", "str 78"},
    {u"return Echo(1, 2, 3);", "str 1/2"},
    {u"return Echo(1);", "runtime Unknown"},
    {u"return Dup();", "str first"},
    {u"Count = Count + 1; return Count;", "obj 4.000000"},
    {u"Texts.Title = \"Hi\"; return Texts.Title # \"!\" # Texts.Title:kind;", "str Hi!h1"},
    {u"return Texts.nodename # Texts.numChildren # List[1].nodename;", "str Texts2Other"},
    {u"Texts.Missing = 1; return Texts.Missing;", "runtime Unknown"},
    {u"if (Flags.On) { return \"y\"; } return \"n\";", "str n"},
    {u"if (Flags.Yes) { return \"y\"; } return \"n\";", "str y"},
    {u"n = 0; for each Item it in List { n = n # it; } return n;", "str 0ab"},
    {u"s = \"\"; for i = 0 to 3 { s = s # i; } return s;", "str 012"},
    {u"s = \"\"; for i = 3 to 0 step -1 { s = s # i; } return s;", "str 321"},
    {u"n = 0; for i = 0 to 3 { i = 10; n = n + 1; } return n # i;", "str 310"},
    {u"for i = 0 to 3 { ; } return i;", "int 2"},
    {u"for i = 2 to 2 { ; } return 1;", "int 1"},
    {u"for i = 3 to 0 { ; }", "runtime BadLoop"},
    {u"for i = 0 to 3 step 0 { ; }", "runtime BadLoop"},
    {u"switch (\"05\") { case 5 { return \"i\"; } default { return \"d\"; } }", "str i"},
    {u"switch (5) { case \"05\" { return \"i\"; } default { return \"d\"; } }", "str d"},
    {u"i = 0; while (true) { i = i + 1; if (i = 3) { return i; } }", "int 3"},
    {u"return probe.v + 1;", "int 43"},
    {u"probe.v = 3; probe.w = 4; return 1;", "int 1"},
    {u"return probe.Add(2, 3);", "int 5"},
    {u"probe.Add(1);", "bounds"},
    {u"probe.Nope();", "runtime Unknown"},
    {u"x = 5; x.Add(1, 2);", "runtime NotObject"},
    {u"null.F();", "runtime Unknown"},
    {u"return charAt(\"abc\", 1) # length(1.5) # isObject(self);", "str b8true"},
    {u"return length();", "runtime Unknown"},
    {u"return Rec(0);", "runtime Limit"},
    {u"while (true) { ; }", "runtime Limit"},
    {u"s = \"x\"; while (true) { s = s # s; }", "runtime Limit"},
};

// The parameter is the operator table, so each TEST_P body runs once per table and has to copy
// GetParam() into its settings before building the Fixture.
class LanguageCases : public ::testing::TestWithParam<skPrecedence> {};

TEST_P(LanguageCases, EveryCaseGivesItsValueOrError) {
    skSettings settings;
    settings.precedence = GetParam();
    for (const Case& c : kCases) {
        // A new Fixture for each row, since some rows write to elements such as Count and
        // Texts.Title, and those writes would carry over into later rows.
        Fixture f(c.body, settings);
        const Outcome out = f.run();
        const char* expected = (GetParam() == skPrecedence::Flat && c.flat) ? c.flat : c.expected;
        EXPECT_EQ(out.describe(), expected) << skToUtf8(c.body) << "\n" << out.message;
        // After any error, the interpreter still works.
        EXPECT_EQ(f.run(u"Five").describe(), "int 5") << skToUtf8(c.body);
    }
}

// A write to a field the probe does not accept is no script error: the run goes on to return 1.
TEST_P(LanguageCases, ProbeRecordsOnlyTheFieldItAccepts) {
    skSettings settings;
    settings.precedence = GetParam();
    Fixture f(u"probe.v = 3; probe.w = 4; return 1;", settings);
    EXPECT_EQ(f.run().describe(), "int 1");
    // Compares the whole list, so a recorded w or a second write of v would fail too.
    EXPECT_EQ(f.probe.writes, std::vector<skString>{u"v=3"});
}

// The same Fixture runs twice, and the second result builds on the first: Count goes from 3 to 4,
// then to 5.
TEST_P(LanguageCases, ElementWriteStaysInTheDocument) {
    skSettings settings;
    settings.precedence = GetParam();
    Fixture f(u"Count = Count + 1; return Count;", settings);
    EXPECT_EQ(f.run().describe(), "obj 4.000000");
    EXPECT_EQ(f.run().describe(), "obj 5.000000");
    // Reaches Count by position, as the second child element, so it depends on the order of
    // elements in the harness's document.
    auto* count = f.exec.getElement()->getFirstElementChild()->getNextElementSibling();
    // The element holds the float's text form, because arithmetic on an element's text gives a
    // float.
    EXPECT_EQ(skXMLDocument::textOf(count), u"5.000000");
}

TEST_P(LanguageCases, SyntaxErrorIsNotKeptAndOtherFunctionsRun) {
    skSettings settings;
    settings.precedence = GetParam();
    Fixture f(u"return 1;", settings);
    EXPECT_EQ(f.run(u"Bad").describe(), "parse");
    EXPECT_EQ(f.run(u"Five").describe(), "int 5");
    // The second call must fail to parse again, which shows that the first failure left nothing
    // behind that could run.
    EXPECT_EQ(f.run(u"Bad").describe(), "parse");
}

TEST_P(LanguageCases, DeletedHostObjectIsObjectGone) {
    skSettings settings;
    settings.precedence = GetParam();
    auto probe = std::make_unique<Probe>();
    Fixture f(u"return probe.v;", settings);
    // The unique_ptr stays the owner, so reset() destroys the object while the global still refers
    // to it.
    f.interpreter.addGlobalVariable(u"probe", skRValue(probe.get(), false));
    EXPECT_EQ(f.run().describe(), "int 42");
    probe.reset();
    // The same script that just gave 42 must now end in a runtime error instead of reading the
    // destroyed object.
    EXPECT_EQ(f.run().describe(), "runtime ObjectGone");
    EXPECT_EQ(f.run(u"Five").describe(), "int 5");
}

// The lambda supplies the suffix of each test's name. Any value but Layered is called Flat, so a
// third table would need its own name here, as gtest requires them to be unique.
INSTANTIATE_TEST_SUITE_P(BothTables, LanguageCases, ::testing::Values(skPrecedence::Layered, skPrecedence::Flat),
                         [](const auto& info) { return info.param == skPrecedence::Layered ? "Layered" : "Flat"; });

}  // namespace

}  // namespace languagecasestest
