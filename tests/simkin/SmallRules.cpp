// Conversions, equality, arithmetic edges, lexical and grammar errors, nesting.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "SimkinHarness.h"

namespace smallrulestest {

using namespace simkintest;

namespace {

// Every cell of the conversion table: one source value, its five conversions.
struct ConversionRow {
    // Names the row in the trace when one of its checks fails.
    const char* label;
    skRValue value;
    int32_t toInt;
    float toFloat;  // NaN: not checked
    bool toBool;
    const char16_t* toText;
    char16_t toChar;
};

TEST(Conversions, EveryCellOfTheTable) {
    // The object row refers to this probe by address, so it is declared before the rows and
    // outlives them.
    Probe probe;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A number becomes a character through the low 16 bits of its integer: 65601 is 0x10041 and
    // gives 0x41, 'A'. Floats are cut to an integer first and saturate, so 1e10 passes through
    // INT32_MAX and gives 0xFFFF. Text is read up to the first character that does not fit, which
    // makes "1.5e2x" 1 as an integer but 150 as a float. Text is true in the rows holding exactly
    // "1" or "true"; " 1" and "True" are false.
    const ConversionRow rows[] = {
        {"int", skRValue(int32_t(-12)), -12, -12.0f, true, u"-12", char16_t(0xFFF4)},
        {"int 0", skRValue(int32_t(0)), 0, 0.0f, false, u"0", char16_t(0)},
        {"int low bits", skRValue(int32_t(65601)), 65601, 65601.0f, true, u"65601", u'A'},
        {"float", skRValue(1.5f), 1, 1.5f, true, u"1.500000", char16_t(1)},
        {"float negative", skRValue(-2.7f), -2, -2.7f, true, u"-2.700000", char16_t(0xFFFE)},
        {"float -0", skRValue(-0.0f), 0, -0.0f, false, u"-0.000000", char16_t(0)},
        {"float inf", skRValue(inf), INT32_MAX, inf, true, u"inf", char16_t(0xFFFF)},
        {"float -inf", skRValue(-inf), INT32_MIN, -inf, true, u"-inf", char16_t(0)},
        {"float nan", skRValue(nan), 0, nan, true, u"nan", char16_t(0)},
        {"float big", skRValue(1e10f), INT32_MAX, 1e10f, true, u"10000000000.000000", char16_t(0xFFFF)},
        {"bool true", skRValue(true), 1, 1.0f, true, u"true", u't'},
        {"bool false", skRValue(false), 0, 0.0f, false, u"false", u'f'},
        {"text number", skRValue(u" \t-12x"), -12, -12.0f, false, u" \t-12x", u' '},
        {"text plus", skRValue(u"+7"), 7, 7.0f, false, u"+7", u'+'},
        {"text exponent", skRValue(u"1.5e2x"), 1, 150.0f, false, u"1.5e2x", u'1'},
        {"text bare e", skRValue(u"2e"), 2, 2.0f, false, u"2e", u'2'},
        {"text leading dot", skRValue(u"-.5"), 0, -0.5f, false, u"-.5", u'-'},
        {"text saturates", skRValue(u"99999999999"), INT32_MAX, 1e11f, false, u"99999999999", u'9'},
        {"text saturates low", skRValue(u"-99999999999"), INT32_MIN, -1e11f, false, u"-99999999999", u'-'},
        {"text huge float", skRValue(u"1e39"), 1, inf, false, u"1e39", u'1'},
        {"text tiny float", skRValue(u"1e-60"), 1, 0.0f, false, u"1e-60", u'1'},
        {"text words", skRValue(u"inf"), 0, 0.0f, false, u"inf", u'i'},
        {"text hex", skRValue(u"0x10"), 0, 0.0f, false, u"0x10", u'0'},
        {"text arabic digits", skRValue(u"\u0661\u0662"), 0, 0.0f, false, u"\u0661\u0662", u'\u0661'},
        {"text one", skRValue(u"1"), 1, 1.0f, true, u"1", u'1'},
        {"text true", skRValue(u"true"), 0, 0.0f, true, u"true", u't'},
        {"text True", skRValue(u"True"), 0, 0.0f, false, u"True", u'T'},
        {"text blank one", skRValue(u" 1"), 1, 1.0f, false, u" 1", u' '},
        {"text empty", skRValue(), 0, 0.0f, false, u"", char16_t(0)},
        {"char", skRValue(u'a'), 97, 97.0f, false, u"a", u'a'},
        {"char t", skRValue(u't'), 116, 116.0f, true, u"t", u't'},
        {"object", skRValue(&probe, false), 0, 0.0f, false, u"", u' '},
        {"null", skRValue::null(), 0, 0.0f, false, u"", u' '},
    };
    for (const ConversionRow& r : rows) {
        SCOPED_TRACE(r.label);
        EXPECT_EQ(r.value.intValue(), r.toInt);
        if (!std::isnan(r.toFloat)) {
            EXPECT_EQ(r.value.floatValue(), r.toFloat);
            // Zero and minus zero compare equal, so the sign is checked separately; the "float -0"
            // row depends on it.
            EXPECT_EQ(std::signbit(r.value.floatValue()), std::signbit(r.toFloat));
        } else {
            // NaN is unequal even to itself, so an equality check could not pass here.
            EXPECT_TRUE(std::isnan(r.value.floatValue()));
        }
        EXPECT_EQ(r.value.boolValue(), r.toBool);
        EXPECT_EQ(r.value.str(), r.toText);
        EXPECT_EQ(r.value.charValue(), r.toChar);
    }
}

// The body becomes function T of the fixture document, and expected is the text from
// Outcome::describe.
struct ScriptRow {
    const char16_t* body;
    const char* expected;
};

// Runs the half-open range under both operator tables with the same expected text. A row must
// therefore bracket its operands wherever the two tables would group them differently.
void RunRows(const ScriptRow* begin, const ScriptRow* end) {
    for (const ScriptRow* r = begin; r != end; ++r) {
        for (skPrecedence table : {skPrecedence::Layered, skPrecedence::Flat}) {
            skSettings settings;
            settings.precedence = table;
            // A new fixture for each run keeps variables and element writes of one row out of the
            // next.
            Fixture f(r->body, settings);
            const Outcome out = f.run();
            EXPECT_EQ(out.describe(), r->expected) << skToUtf8(r->body) << "\n" << out.message;
        }
    }
}

TEST(Equality, FollowsTheLeftOperand) {
    // The right operand is converted to the type of the left one. So 1.5 != "1.5" compares two
    // floats and is false, while "1.5" != 1.5 compares "1.5" with "1.500000" and is true. In the
    // same way 'a' = "abc" looks at the first character only, and true = "yes" fails because "yes"
    // converts to false.
    const ScriptRow rows[] = {
        {u"return (0 = null) # (null = 0) # (null = null);", "str truetruetrue"},
        {u"return (true = \"yes\") # (true = 1) # (1 = true);", "str falsetruetrue"},
        {u"return ('a' = \"abc\") # (\"a\" = 'a') # ('1' = 49);", "str truetruetrue"},
        {u"return (Texts.Title = Texts.Title) # ((Texts.Title # \"\") = \"Hello\");", "str falsetrue"},
        {u"return (Count = 3) # (3 = Count) # (Count = \"3\");", "str truetruetrue"},
        {u"return (probe = probe) # (probe != null) # (self = self);", "str truetruetrue"},
        {u"return (1.5 != \"1.5\") # (\"1.5\" != 1.5);", "str falsetrue"},
    };
    RunRows(std::begin(rows), std::end(rows));
}

// Integer results wrap, so 2147483647 * 2 gives -2, but literals saturate. That is why the
// smallest integer is written as -2147483647 - 1: a literal 2147483648 would already have stopped
// at 2147483647 before the minus applied.
TEST(Arithmetic, EdgesOfIntegersFloatsAndTexts) {
    // The % operator works on integers, so 7.9 % 2 is 7 % 2, and 5 % 0.9 divides by zero because
    // 0.9 is cut to 0. A text or bool operand moves arithmetic to floats, as in " 12" + 1. 1e39 is
    // beyond the float range, so 1e39 - 1e39 is infinity minus infinity, a NaN for which even x =
    // x is false. In the last row @n writes the variable named by n's text, zz1, and @m writes the
    // Count element, which gives "3" and "9".
    const ScriptRow rows[] = {
        {u"return (-2147483647 - 1) / -1;", "int -2147483648"},
        {u"return (-2147483647 - 1) % -1;", "int 0"},
        {u"return -(-2147483647 - 1);", "int -2147483648"},
        {u"return 2147483647 * 2;", "int -2"},
        {u"return 99999999999;", "int 2147483647"},
        {u"return (7 % -3) # \"/\" # (-7 % -3) # \"/\" # (7 % 3);", "str 1/-1/1"},
        {u"return -7 / 2;", "int -3"},
        {u"return 7.9 % 2;", "int 1"},
        {u"return 5 / 0.0;", "runtime DivideByZero"},
        {u"return 5 % 0.9;", "runtime DivideByZero"},
        {u"x = 1e39 - 1e39; return (x < 1) # (x > 1) # (x = x) # (x lt 1) # (x ge 1);", "str falsefalsefalsefalsefalse"},
        {u"x = 1e39 - 1e39; return (x <= 1) # (x >= 1);", "str falsefalse"},
        {u"return \" 12\" + 1;", "float 13.000000"},
        {u"return \"-1e2\" + 0;", "float -100.000000"},
        {u"return \"\u0661\" + 1;", "float 1.000000"},
        {u"return \"12abc\" * 2;", "float 24.000000"},
        {u"return true + 1;", "float 2.000000"},
        {u"return (2 < 10) # (\"2\" lt \"10\") # (1.5 < 2);", "str truetruetrue"},
        {u"return -1.5;", "float -1.500000"},
        {u"return not \"true\";", "bool false"},
        {u"return 1 and \"x\";", "bool false"},
        {u"return (0 or \"1\") # (0 and Missing);", "str truefalse"},
        {u"return 010 + 1.;", "float 11.000000"},
        {u"return 1.5E-2 * 100;", "float 1.500000"},
        {u"return 'a' # \"\\r\\t|\";", "str ar\t|"},
        {u"return '\\'' # '\\n';", "str '\n"},
        {u"/* a **/ return 1;", "int 1"},
        {u"return length(\"\uD55C\uAE00\") # charAt(\"\uD55C\uAE00\", 1);", "str 2\uAE00"},
        {u"return charAt(\"abc\", 3) # charAt(\"abc\", -1) # \"|\";", "str |"},
        {u"n = \"zz\" # 1; @n = 3; m = \"Count\"; @m = 9; return @n # Count;", "str 39"},
    };
    RunRows(std::begin(rows), std::end(rows));
}

// Each error names its line.
struct ErrorRow {
    const char16_t* body;
    // Counted from 1 within the function's own text, not within the document.
    int line;
};

// Function bodies are parsed when they are called, not when the document loads: the fixture is
// built outside any handler, and the error arrives as the outcome of run.
TEST(SyntaxErrors, EveryLexicalAndGrammarErrorNamesItsLine) {
    const ErrorRow rows[] = {
        {u"x = 1;\ny = $;", 2},
        {u"x = 1;\n\nreturn \"abc", 3},
        {u"return .5;", 1},
        {u"return 0x10;", 1},
        {u"x = 1;\nreturn ^2;", 2},
        {u"return 1 ? 2;", 1},
        {u"return \u00e9;", 1},
        {u"x = !1;", 1},
        {u"\n(a, le) { return a; }", 2},
        {u"{ x = 1; }", 1},
        {u"a[1][2] = 3;", 1},
        {u"return a:b.c;", 1},
        {u"x = 1", 1},
        {u"x = 1;\nreturn 'ab;", 2},
        {u"/* never closed", 1},
        {u"", 1},
        {u"f(1)[2];", 1},
        {u"x;", 1},
        {u"x = 1; f() = 2;", 1},
        {u"if 1 { ; }", 1},
        {u"if (1) { ; } else { }", 1},
        {u"switch (1) { case 1 { ; } default { ; } case 2 { ; } }", 1},
        {u"for each in x { ; }", 1},
        {u"for i = 1 { ; }", 1},
        {u"\n\nreturn (1;", 3},
        {u"return @;", 1},
        {u"return f(,1);", 1},
        {u"x = 1; x++;", 1},
        {u"x += 1;", 1},
        {u"return 1 = ;", 1},
    };
    for (const ErrorRow& r : rows) {
        Fixture f(r.body);
        const Outcome out = f.run();
        EXPECT_EQ(out.describe(), "parse") << skToUtf8(r.body);
        EXPECT_NE(out.message.find("Script:T:" + std::to_string(r.line) + ":"), std::string::npos)
            << skToUtf8(r.body) << "\n" << out.message;
    }
}

TEST(SyntaxErrors, ReservedWordAsParameterAndNameLength) {
    EnsureXml();
    skInterpreter interpreter;
    skInterpreterScope scope(&interpreter);
    // The word le is an operator and cannot name a parameter, but the document still loads; the
    // error appears when P is called. Q shows that a blank alone separates parameters, so b
    // receives the second argument.
    skXMLExecutable exec(u"Script", u"<s><function name=\"P\" params=\"a, le\">return a;</function>"
                                    u"<function name=\"Q\" params=\"a b\">return b;</function></s>");
    EXPECT_EQ(Call(interpreter, exec, u"P", {skRValue(int32_t(1))}).describe(), "parse");
    EXPECT_EQ(Call(interpreter, exec, u"Q", {skRValue(int32_t(1)), skRValue(int32_t(2))}).describe(), "int 2");

    // 255 characters is the longest name accepted. The added x makes 256 and has to fail.
    const skString longName(255, u'n');
    EXPECT_EQ(Fixture(longName + u" = 4; return " + longName + u";").run().describe(), "int 4");
    EXPECT_EQ(Fixture(longName + u"x = 4;").run().describe(), "parse");
}

// Brackets, prefix signs, blocks and calls are each tested at 200 levels and at 201, since each
// form nests in its own way and has to respect the limit.
TEST(SyntaxErrors, NestingAtTheLimitAndOneBeyond) {
    auto parens = [](int n) { return u"return " + skString(size_t(n), u'(') + u"1" + skString(size_t(n), u')') + u";"; };
    // An even number of minus signs cancels out, so 200 of them leave 1.
    auto minus = [](int n) { return u"return " + skString(size_t(n), u'-') + u"1;"; };
    // The return stands outside the blocks, so a result of 2 shows that the whole nest was parsed
    // and left again.
    auto blocks = [](int n) {
        skString s;
        for (int i = 0; i < n; ++i) s += u"if (1) {";
        s += u"x = 1;";
        for (int i = 0; i < n; ++i) s += u"}";
        return s + u"return 2;";
    };
    // The length of 1 as text is 1, so the result stays 1 however many calls are wrapped around
    // it.
    auto calls = [](int n) {
        skString s = u"return ";
        for (int i = 0; i < n; ++i) s += u"length(";
        s += u"1";
        for (int i = 0; i < n; ++i) s += u")";
        return s + u";";
    };
    EXPECT_EQ(Fixture(parens(200)).run().describe(), "int 1");
    EXPECT_EQ(Fixture(parens(201)).run().describe(), "parse");
    EXPECT_EQ(Fixture(minus(200)).run().describe(), "int 1");
    EXPECT_EQ(Fixture(minus(201)).run().describe(), "parse");
    EXPECT_EQ(Fixture(blocks(200)).run().describe(), "int 2");
    EXPECT_EQ(Fixture(blocks(201)).run().describe(), "parse");
    EXPECT_EQ(Fixture(calls(200)).run().describe(), "int 1");
    EXPECT_EQ(Fixture(calls(201)).run().describe(), "parse");
    // Long runs of one level are no nesting: a sum of 5,000 terms.
    skString sum = u"return 0";
    // The terms join from left to right at one bracket level, so this fails if the nesting count
    // grows with each operator instead of each level.
    for (int i = 0; i < 5000; ++i) sum += u" + 1";
    EXPECT_EQ(Fixture(sum + u";").run().describe(), "int 5000");
}

}  // namespace

namespace {

// Covers copying, assigning, clearing and refilling an argument array, first directly and then
// through a script call.
TEST(ArgumentArray, KeepsOrderPastItsInlineValuesAndThrowsPastTheEnd) {
    skRValueArray args;
    // Odd places hold integers and even places hold texts such as "4-text-long-enough", whose
    // leading digits convert back to the index. One integer check can thus confirm the order for
    // both kinds.
    for (int32_t i = 0; i < 9; ++i) args.push_back(i % 2 ? skRValue(int32_t(i)) : skRValue(skAscii(std::to_string(i) + "-text-long-enough")));
    const skRValueArray copy = args;
    // Starts with a value of its own, which the assignment must replace; appending instead would
    // give a size of 10.
    skRValueArray assigned{skRValue(true)};
    assigned = copy;
    // The pointers are const so that the list has one element type and the read-only index
    // operator is used for the three arrays.
    for (const skRValueArray* a : {static_cast<const skRValueArray*>(&args), &copy, static_cast<const skRValueArray*>(&assigned)}) {
        ASSERT_EQ(a->size(), 9u);
        for (int32_t i = 0; i < 9; ++i) EXPECT_EQ((*a)[size_t(i)].intValue(), i);
        // The last valid index is 8, so 9 is the first one past the end.
        EXPECT_THROW((*a)[9], skBoundsException);
    }
    args.clear();
    EXPECT_EQ(args.size(), 0u);
    // After clear even index 0 must throw, although values were stored there before.
    EXPECT_THROW(args[0], skBoundsException);
    args.push_back(skRValue(int32_t(5)));
    EXPECT_EQ(args[0].intValue(), 5);
    // A script passes more arguments than the array holds inline.
    Fixture f(u"return Seven(1, 2, 3, 4, 5, 6, \"7\");");
    // The included executable is a temporary that ends with this statement, so the appended
    // function must not depend on it when run is called below.
    f.exec.appendFunctionsOf(skXMLExecutable(u"Script", u"<i><function name=\"Seven\" params=\"a b c d e f g\">return a # g # f;</function></i>"));
    // Seven joins its first, seventh and sixth arguments: "1", "7" and "6".
    EXPECT_EQ(f.run().describe(), "str 176");
}

}  // namespace

}  // namespace smallrulestest
