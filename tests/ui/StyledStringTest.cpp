/*
 * Checks how markup text is split into plain text and a list of style runs, each giving the
 * position from which a font and colour apply. Fixed cases compare both results with exact
 * strings, and a long input makes the run list grow. The iterator over UTF-16 text is tested by
 * itself for its two ways of ending. Random markup then goes through the parser and into an edit
 * pane, where only the rules that hold for every input are checked.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

#include "ui/text/StyledString.h"

namespace {

// Three different components, so a run that returns to this colour shows up as 10.20.30 and
// swapped channels would be noticed.
constexpr Color kInitial{10, 20, 30, 255};

// Writes each run as position:f font, r.g.b; so that one string comparison covers count, order and
// content. Alpha is left out.
std::string Runs(const StyledString& s) {
    std::string out;
    for (int32_t i = 0; i < s.GetRunCount(); ++i) {
        const StyleRun& r = s.GetRuns()[i];
        out += std::to_string(r.position) + ":f" + std::to_string(r.font) + "," + std::to_string(r.color.r) + "." +
               std::to_string(r.color.g) + "." + std::to_string(r.color.b) + ";";
    }
    return out;
}

// Two markers with no text between them keep both runs at the same position. An unknown marker
// stays in the text, while one cut off by the end is dropped. A malformed colour still uses up its
// six characters: "{=C-12345a" leaves just "a". In the last case ab, cd and ef give 171, 205 and
// 239.
TEST(StyledString, MarkupBecomesTextAndRuns) {
    struct Case {
        std::u16string markup;
        std::u16string text;
        std::string runs;
    } cases[] = {
        {u"plain", u"plain", ""},
        {u"{=C00FF00green{=Dplain", u"greenplain", "0:f0,0.255.0;5:f0,10.20.30;"},
        {u"{=F2{=Gx", u"x", "0:f2,10.20.30;0:f0,10.20.30;"},
        {u"{x", u"{x", ""},
        {u"{=Zq", u"{=Zq", ""},
        {u"ab{=c", u"ab", ""},
        {u"ab{=", u"ab", ""},
        {u"ab{", u"ab", ""},
        {u"ab{=C12", u"ab", ""},
        {u"ab{=F", u"ab", ""},
        // One level of memory: red, blue, back gives red, back again still red.
        {u"{=cFF0000{=C0000ffa{=Db{=dc", u"abc", "0:f0,255.0.0;0:f0,0.0.255;1:f0,255.0.0;2:f0,255.0.0;"},
        // Malformed values are consumed and change nothing.
        {u"{=C-12345a{=C0x1234b{=C12 456c{=FXd{=F7e", u"abcde", "4:f7,10.20.30;"},
        {u"{=cabcdefz", u"z", "0:f0,171.205.239;"},
    };
    for (const Case& c : cases) {
        StyledString s(c.markup.c_str(), kInitial);
        EXPECT_EQ(std::u16string(s.GetText()), c.text) << std::string(c.markup.begin(), c.markup.end());
        EXPECT_EQ(Runs(s), c.runs) << std::string(c.markup.begin(), c.markup.end());
    }
}

TEST(StyledString, ManyMarkersGrowTheRunList) {
    std::u16string markup;
    for (int i = 0; i < 500; ++i) markup += u"{=C00000" + std::u16string(1, u'0' + i % 10) + u"a";
    StyledString s(markup.c_str(), kInitial);
    // Must stop the test on failure, because index 499 is read below.
    ASSERT_EQ(s.GetRunCount(), 500);
    EXPECT_EQ(s.GetLength(), 500);
    EXPECT_EQ(s.GetRuns()[499].position, 499u);
    EXPECT_EQ(s.GetRuns()[499].color.b, 9);
}

TEST(StringIter, StopsAtTheLimitAndTheTerminator) {
    const char16_t text[] = u"xy";
    StringIter limited(text, 1);
    EXPECT_EQ(limited.Next(), u'x');
    EXPECT_EQ(limited.Next(), 0);
    // With the largest limit only the terminator can end the text, and further calls must keep
    // returning 0 instead of walking past it.
    StringIter whole(text, 0xFFFFFFFFu);
    EXPECT_EQ(whole.Next(), u'x');
    EXPECT_EQ(whole.Next(), u'y');
    EXPECT_EQ(whole.Next(), 0);
    EXPECT_EQ(whole.Next(), 0);
}

}  // namespace

#include <random>

#include "ui/text/TextEditPane.h"

namespace {

// Random markup, heavy in marker characters, into styled strings and a small pane (no font: every
// line is 0 high) with limits: nothing may read or write out of bounds.
TEST(StyledString, RandomMarkupParsesAndFillsAPane) {
    // A new seed on each run; it is printed first so that a failing run can be repeated with it.
    const uint32_t seed = std::random_device{}();
    std::printf("seed %u\n", seed);
    std::mt19937 random(seed);
    const std::u16string alphabet = u"{=CDFGcdfg0123456789abcdefABCDEFx -\r\n\t\uAC00\uFFFD\uE000";
    for (int round = 0; round < 200; ++round) {
        std::u16string markup;
        const int length = static_cast<int>(random() % 300);
        for (int i = 0; i < length; ++i) {
            // One unit in eight is any value from 1 to 0xFFFF, lone surrogates included. Zero is
            // left out because it would end the markup early.
            markup += random() % 8 == 0 ? static_cast<char16_t>(1 + random() % 0xFFFF)
                                        : alphabet[random() % alphabet.size()];
        }
        StyledString s(markup.c_str(), kInitial);
        // Neighbouring runs may share a position, so the order is not strict, and the last may sit
        // right at the end of the text.
        for (int32_t i = 1; i < s.GetRunCount(); ++i) ASSERT_LE(s.GetRuns()[i - 1].position, s.GetRuns()[i].position);
        ASSERT_LE(s.GetRunCount() == 0 ? 0u : s.GetRuns()[s.GetRunCount() - 1].position, static_cast<uint32_t>(s.GetLength()));
        TextEditPane pane(60, 40, 1, kInitial, kInitial, 0, round % 2, 0);
        if (round % 3 == 0) pane.SetMaxLines(2);
        if (round % 5 == 0) pane.SetMaxLength(20);
        pane.SetStyledText(markup.c_str());
        // The pane's run list ends with an entry starting one past the text length, so it holds an
        // entry even when the text is empty.
        ASSERT_EQ(pane.GetRuns().back().start, pane.GetLength() + 1) << "seed " << seed;
        ASSERT_EQ(pane.GetRuns().front().start, 0) << "seed " << seed;
        pane.SetSelection(0, pane.GetLength() / 2);
        std::vector<uint8_t> block;
        pane.GetStyleBlock(0, pane.GetLength(), &block);
        pane.Clear();
        ASSERT_EQ(pane.GetLength(), 0);
    }
}

}  // namespace
