/*
 * Checks conversion between UTF-16 and the byte code pages 437, 932, 949 and 950. One pair of
 * functions takes the code page as an argument, and the other works on C strings with the current
 * code page and returns buffers the caller must free. The fixture puts the current code page back
 * after each test, so the tests do not depend on their order.
 */
#include "platform/UniAPI.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

class CodePage : public ::testing::Test {
protected:
    // Runs even when an ASSERT leaves the test early.
    ~CodePage() override { UniAPI::SetCurrentCodePage(437); }
};

TEST_F(CodePage, DefaultsTo437) { EXPECT_EQ(UniAPI::GetCurrentCodePage(), 437u); }

TEST_F(CodePage, RoundTrips) {
    struct Case {
        unsigned codePage;
        std::u16string wide;
        std::string bytes;
    } cases[] = {
        {949, u"\uAC00", "\xB0\xA1"},
        {932, u"\u3042", "\x82\xA0"},
        {950, u"\u4E00", "\xA4\x40"},
        {437, u"\u00E9", "\x82"},
        {949, u"a\uAC00b", "a\xB0\xA1" "b"},
        {932, u"\\", "\\"},  // the file system's separator survives every code page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        EXPECT_EQ(UniAPI::ToCodePage(c.wide, c.codePage), c.bytes);
        EXPECT_EQ(UniAPI::FromCodePage(c.bytes, c.codePage), c.wide);
        // The C-string functions take no code page, so the current one must be set before they are
        // called.
        UniAPI::SetCurrentCodePage(c.codePage);
        char* narrow = UniAPI::ToMultiByte(c.wide.c_str());
        // Building a std::string from null is undefined, so a failed conversion has to end the
        // test here.
        ASSERT_NE(narrow, nullptr);
        EXPECT_EQ(std::string(narrow), c.bytes);
        char16_t* wide = UniAPI::ToWide(narrow);
        ASSERT_NE(wide, nullptr);
        EXPECT_EQ(std::u16string(wide), c.wide);
        // Each buffer goes back through the function that matches its type.
        UniAPI::FreeMultiByte(narrow);
        UniAPI::FreeWide(wide);
    }
}

TEST_F(CodePage, UnmappableAndInvalid) {
    // A character the code page cannot hold becomes '?', one per character (a pair is one).
    EXPECT_EQ(UniAPI::ToCodePage(u"a\uAC00b", 437), "a?b");
    EXPECT_EQ(UniAPI::ToCodePage(u"\U0001F600x", 949), "?x");
    EXPECT_EQ(UniAPI::ToCodePage(std::u16string(1, char16_t(0xDC00)) + u"x", 949), "?x");
    // Built by appending: GCC 12 at -O3 takes a concatenation with a literal first for an
    // overlapping copy.
    std::u16string cutPair(u"x");
    cutPair += char16_t(0xD800);
    EXPECT_EQ(UniAPI::ToCodePage(cutPair, 949), "x?");
    // Invalid bytes and a lead byte cut off at the end become U+FFFD.
    EXPECT_EQ(UniAPI::FromCodePage("\x80" "a", 949), u"\uFFFDa");
    EXPECT_EQ(UniAPI::FromCodePage("a\xB0", 949), u"a\uFFFD");
    // Each invalid byte gets its own replacement, and decoding resumes at the b.
    EXPECT_EQ(UniAPI::FromCodePage("\xFF\xFF" "b", 950), u"\uFFFD\uFFFDb");
}

TEST_F(CodePage, NullPassesAsNull) {
    EXPECT_EQ(UniAPI::ToMultiByte(nullptr), nullptr);
    EXPECT_EQ(UniAPI::ToWide(nullptr), nullptr);
    UniAPI::FreeMultiByte(nullptr);
    UniAPI::FreeWide(nullptr);
}

TEST_F(CodePage, LongTextAndThreads) {
    std::u16string text;
    for (int k = 0; k < 5000; ++k) text += u"\uAC00a\uB098";
    const std::string bytes = UniAPI::ToCodePage(text, 949);
    // A repetition is two Hangul syllables of 2 bytes each and one ASCII letter, so 5 bytes.
    EXPECT_EQ(bytes.size(), 5000u * 5);
    std::vector<std::thread> threads;
    // Each thread writes its own int. A vector<bool> packs its elements into shared words, and the
    // same writes would race.
    std::vector<int> ok(4, 0);
    for (int t = 0; t < 4; ++t) {
        // The index is captured by value because the loop changes it while the thread runs.
        threads.emplace_back([&, t] {
            int good = 1;
            for (int k = 0; k < 50; ++k) {
                if (UniAPI::FromCodePage(bytes, 949) != text) good = 0;
                // Switching between 949 and 932 inside each thread, while the others do the same,
                // would expose conversion state mixed between code pages.
                if (UniAPI::ToCodePage(u"\u3042", 932) != "\x82\xA0") good = 0;
            }
            ok[t] = good;
        });
    }
    for (std::thread& th : threads) th.join();
    for (int v : ok) EXPECT_EQ(v, 1);
}

}  // namespace
