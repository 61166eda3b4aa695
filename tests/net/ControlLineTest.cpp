// The test server's control lines taken apart: numbers are whole decimal words inside their
// bounds, a refused word is left for another reading, pairs and the rest of the line.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tools/testserver/lib/ControlLine.h"

using testserver::ControlLine;

// Builds command strings, takes words off the front through one ControlLine, and checks both the
// value read and what is left unread. The first test tries one number at a time between a verb and
// a following word, then typed numbers; the second leads a single line through mixed kinds of
// reading. A successful reading moves on and a refused one stays put, so the calls on a line
// depend on their order.
TEST(ControlLine, NumbersAreWholeWordsWithinBounds) {
    struct Case {
        const char* word;
        int64_t low, high;
        bool taken;
        int64_t value;
    };
    // 4294967295 passes because the bound itself is included, and one more is refused. The last
    // row does not fit int64_t, so it must be refused and not wrap into range.
    const Case cases[] = {
        {"0", 0, 7, true, 0},          {"7", 0, 7, true, 7},        {"8", 0, 7, false, 0},
        {"-1", 0, 7, false, 0},        {"-1", -5, 5, true, -1},     {"12x", 0, 100, false, 0},
        {"x12", 0, 100, false, 0},     {"1e3", 0, 5000, false, 0},  {"+3", 0, 7, false, 0},
        {"4294967295", 0, 0xFFFFFFFF, true, 0xFFFFFFFF},            {"4294967296", 0, 0xFFFFFFFF, false, 0},
        {"99999999999999999999999", 0, 0xFFFFFFFF, false, 0},
    };
    for (const Case& c : cases) {
        ControlLine line(std::string("verb ") + c.word + " next");
        int64_t value = 0;
        EXPECT_EQ(line.Number(c.low, c.high, &value), c.taken) << c.word;
        if (!c.taken) {
            // The refused word stays for another reading.
            EXPECT_EQ(line.Peek(), c.word);
            continue;
        }
        EXPECT_EQ(value, c.value) << c.word;
        EXPECT_EQ(line.Peek(), "next") << c.word;
    }
    // Typed numbers take their type's range.
    ControlLine typed("verb 255 256 65535");
    uint8_t small = 0;
    uint16_t wide = 0;
    EXPECT_TRUE(typed.Number(&small));
    EXPECT_EQ(small, 255);
    // 256 does not fit uint8_t and stays unread, so the 16-bit reading below still gets it.
    EXPECT_FALSE(typed.Number(&small));
    EXPECT_TRUE(typed.Number(&wide));
    EXPECT_EQ(wide, 256);
    EXPECT_FALSE(typed.Number(&small, 0, 7));
    EXPECT_TRUE(typed.Number(&wide));
    EXPECT_EQ(wide, 65535);
    EXPECT_TRUE(typed.AtEnd());
    EXPECT_FALSE(typed.Number(&wide));
}

TEST(ControlLine, VerbWordsPairsAndTheRest) {
    ControlLine line("  walk\t1002  1:3 12,7 3: ,4 say  it  twice ");
    EXPECT_EQ(line.Verb(), "walk");
    uint32_t id = 0;
    ASSERT_TRUE(line.Number(&id));
    EXPECT_EQ(id, 1002u);
    int64_t a = 0, b = 0;
    EXPECT_FALSE(line.Pair(',', 0, 15, &a, &b));
    ASSERT_TRUE(line.Pair(':', 0, 15, &a, &b));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
    EXPECT_FALSE(line.Pair(',', 0, 10, &a, &b));  // 12 is past the bound
    ASSERT_TRUE(line.Pair(',', 0, 0xFFFF, &a, &b));
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, 7);
    // "3:" has no second number and, further on, ",4" has no first; both remain readable as plain
    // words.
    EXPECT_FALSE(line.Pair(':', 0, 15, &a, &b));
    std::string word;
    ASSERT_TRUE(line.Word(&word));
    EXPECT_EQ(word, "3:");
    EXPECT_FALSE(line.Pair(',', 0, 15, &a, &b));
    ASSERT_TRUE(line.Word(&word));
    ASSERT_TRUE(line.Word(&word));
    EXPECT_EQ(word, "say");
    // The blanks before the rest are dropped, while doubled and trailing ones inside it are kept.
    EXPECT_EQ(line.Rest(), "it  twice ");
    EXPECT_TRUE(line.AtEnd());
    EXPECT_EQ(line.Rest(), "");
    EXPECT_FALSE(line.Word(&word));

    ControlLine empty("   ");
    EXPECT_EQ(empty.Verb(), "");
    EXPECT_TRUE(empty.AtEnd());
    EXPECT_EQ(empty.Peek(), "");
}
