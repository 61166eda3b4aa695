// The precedence-climbing parser against a small shunting-yard parser over the same two
// tables, and fully parenthesised expressions that mean the same under both tables.
#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "SimkinHarness.h"
#include "simkin/skParser.h"

namespace parserreferencetest {

using namespace simkintest;

namespace {

// One row per binary operator, with its binding strength in both tables. A larger level binds
// tighter: under layered, * has 6 and + has 5, so a + b * c groups as (a + (b * c)).
struct Op {
    const char16_t* text;      // as written
    // The two spellings differ only in the < = row, where the parser must accept the blank and
    // print the operator joined.
    const char16_t* printed;   // as the parser prints it
    int layered;
    // Set just on the rows of layered level 1, so no level mixes directions. The flat table does
    // not consult it.
    bool rightToLeft;
    int flat;
};

// The two operator tables, written out independently of the kit.
const Op kOps[] = {
    {u"or", u"or", 2, false, 1},   {u"and", u"and", 2, false, 1}, {u"=", u"=", 1, true, 2},
    {u"!=", u"!=", 3, false, 2},   {u"<", u"<", 3, false, 2},     {u"< =", u"<=", 1, true, 2},
    {u">", u">", 3, false, 2},     {u">=", u">=", 1, true, 2},    {u"lt", u"lt", 3, false, 1},
    {u"le", u"le", 3, false, 1},   {u"gt", u"gt", 3, false, 1},   {u"ge", u"ge", 3, false, 1},
    {u"#", u"#", 4, false, 2},     {u"&", u"&", 5, false, 2},     {u"+", u"+", 5, false, 2},
    {u"-", u"-", 5, false, 2},     {u"*", u"*", 6, false, 2},     {u"/", u"/", 6, false, 2},
    {u"%", u"%", 6, false, 2},
};

// Shunting-yard over operands (already printed) and operators.
skString Reference(const std::vector<skString>& operands, const std::vector<const Op*>& ops, skPrecedence table) {
    // Picks the column that matches the table under test.
    auto level = [&](const Op* o) { return table == skPrecedence::Layered ? o->layered : o->flat; };
    auto right = [&](const Op* o) { return table == skPrecedence::Layered && o->rightToLeft; };
    // There must be one more operand than operators; the first one primes the output before the
    // loop.
    std::vector<skString> out{operands[0]};
    std::vector<const Op*> stack;
    // Joins the top operator with the two newest trees. The right operand was pushed last and so
    // comes off first; swapping the two pops would turn a - b into (b - a).
    auto reduce = [&] {
        const Op* o = stack.back();
        stack.pop_back();
        skString b = out.back();
        out.pop_back();
        skString a = out.back();
        out.pop_back();
        out.push_back(u"(" + a + u" " + o->printed + u" " + b + u")");
    };
    // Operators that bind tighter are reduced before the new one is pushed, and so are equal ones
    // unless they group to the right. The second minus of a - b - c therefore first builds (a -
    // b), while a = b = c under the layered table keeps both on the stack and ends as (a = (b =
    // c)).
    for (size_t i = 0; i < ops.size(); ++i) {
        const Op* o1 = ops[i];
        while (!stack.empty() && (level(stack.back()) > level(o1) || (level(stack.back()) == level(o1) && !right(o1)))) reduce();
        stack.push_back(o1);
        out.push_back(operands[i + 1]);
    }
    while (!stack.empty()) reduce();
    // Each reduction takes two trees and puts back one, so a single tree is left here.
    return out.back();
}

// Builds the source text and the list of printed operands side by side, then compares the parser's
// printed tree with the one from Reference.
TEST(ParserReference, RandomExpressionsGiveTheReferenceTree) {
    // The seed changes with each run, so it is printed and traced; a failure can be repeated by
    // putting that number here.
    const unsigned seed = std::random_device{}();
    std::cout << "seed " << seed << "\n";
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    for (skPrecedence table : {skPrecedence::Layered, skPrecedence::Flat}) {
        skSettings settings;
        settings.precedence = table;
        for (int round = 0; round < 2000; ++round) {
            // One to eight operators, hence two to nine operands.
            const size_t n = 1 + rng() % 8;
            std::vector<skString> operands;
            std::vector<const Op*> ops;
            skString text;
            for (size_t i = 0; i <= n; ++i) {
                skString operand(1, char16_t(u'a' + rng() % 5));
                const int prefix = rng() % 6;
                if (prefix == 0) operand = u"(-" + operand + u")";
                if (prefix == 1) operand = u"(not " + operand + u")";
                operands.push_back(operand);
                // The operand is already in printed form, so its letter is picked back out for the
                // source text: index 2 of "(-a)" and index 5 of "(not a)". Since a prefixed
                // operand stays one leaf in Reference, the parser has to bind prefixes tighter
                // than the binary operators.
                text += prefix == 0 ? u"- " + skString(1, operand[2]) : prefix == 1 ? u"not " + skString(1, operand[5]) : operand;
                if (i < n) {
                    ops.push_back(&kOps[rng() % std::size(kOps)]);
                    text += skString(u" ") + ops.back()->text + u" ";
                }
            }
            const skExprPtr e = skParser::parseExpression(text, settings);
            ASSERT_EQ(skToUtf8(skParser::print(*e)), skToUtf8(Reference(operands, ops, table))) << skToUtf8(text);
        }
    }
}

// Under the layered table = is weaker than and, so a = 1 and b = 2 first joins 1 and b; the two =
// signs then group from the right.
TEST(ParserReference, LayeredConsequencesScriptsRelyOn) {
    const std::pair<const char16_t*, const char16_t*> rows[] = {
        {u"a + b * c", u"(a + (b * c))"},
        {u"a # b + c", u"(a # (b + c))"},
        {u"a or b and c", u"((a or b) and c)"},
        {u"a = 1 and b = 2", u"(a = ((1 and b) = 2))"},
        {u"a <= b and c", u"(a <= (b and c))"},
        {u"a = b = c", u"(a = (b = c))"},
        {u"not a = b", u"((not a) = b)"},
        {u"a lt b # c", u"(a lt (b # c))"},
    };
    for (const auto& [text, tree] : rows) EXPECT_EQ(skParser::print(*skParser::parseExpression(text, {})), tree) << skToUtf8(text);
    // The same texts group differently here: + and * share a level and run left to right, while ge
    // is weaker than = and leaves b = c to be joined first.
    skSettings flat;
    flat.precedence = skPrecedence::Flat;
    EXPECT_EQ(skParser::print(*skParser::parseExpression(u"a + b * c", flat)), u"((a + b) * c)");
    EXPECT_EQ(skParser::print(*skParser::parseExpression(u"a = 1 and b = 2", flat)), u"((a = 1) and (b = 2))");
    EXPECT_EQ(skParser::print(*skParser::parseExpression(u"a ge b = c", flat)), u"(a ge (b = c))");
}

// Brackets each operation, so precedence has nothing left to decide. Recursion stops at depth 0,
// or earlier with a chance of one in three.
skString Parenthesised(std::mt19937& rng, int depth) {
    if (depth == 0 || rng() % 3 == 0) {
        switch (rng() % 5) {
        case 0: return skString(1, char16_t(u'1' + rng() % 9));
        case 1: return u"\"" + skString(1, char16_t(u'0' + rng() % 10)) + u"\"";
        case 2: return u"1.5";
        case 3: return u"true";
        default: return u"(-" + skString(1, char16_t(u'1' + rng() % 9)) + u")";
        }
    }
    const Op& o = kOps[rng() % std::size(kOps)];
    return u"(" + Parenthesised(rng, depth - 1) + u" " + o.text + u" " + Parenthesised(rng, depth - 1) + u")";
}

TEST(ParserReference, ParenthesisedExpressionsMeanTheSameUnderBothTables) {
    const unsigned seed = std::random_device{}();
    std::cout << "seed " << seed << "\n";
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    skSettings flat;
    flat.precedence = skPrecedence::Flat;
    for (int round = 0; round < 300; ++round) {
        // Depth 4 allows at most 16 leaves and 15 operators.
        const skString body = u"return " + Parenthesised(rng, 4) + u";";
        // Each table gets a fixture of its own, so neither run sees state from the other. Errors
        // count as outcomes too and must agree in kind.
        const Outcome layered = Fixture(body).run();
        const Outcome flatOut = Fixture(body, flat).run();
        ASSERT_EQ(layered.describe(), flatOut.describe()) << skToUtf8(body);
    }
}

}  // namespace

}  // namespace parserreferencetest
