/*
 * Checks printf-style formatting and scanf-style scanning of UTF-16 text, conversion to and from
 * UTF-8, and small string helpers. Format's table calls the formatter while it is being built, and
 * the loop afterwards only compares. Scan tests reuse their locals between calls, so a call that
 * stops early leaves values from the one before.
 */
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/UniAPI.h"

using platform::Format;
using platform::FromUtf8;
using platform::Scan;
using platform::ToUtf8;

namespace {

// Comparing as UTF-8 makes a failed check print readable text. The conversion replaces a lone high
// surrogate with U+FFFD, so a table row cannot tell those two apart.
std::string U8(const std::u16string& s) { return ToUtf8(s); }

TEST(Format, Table) {
    const std::u16string dir = u"C:\\Game";
    // Width counts the sign, so -42 under %05d is -0042, while precision counts digits alone, so 7
    // under %.3d is 007. 2.25 is exact in binary and its tie rounds to the even digit, 2.2. %hd
    // keeps the low 16 bits: 70000 - 65536 = 4464. Pointers print as at least eight uppercase hex
    // digits without a prefix.
    struct Case {
        std::u16string got;
        const char16_t* want;
    } cases[] = {
        {Format(u"%s\\%s", dir, u"Profiles"), u"C:\\Game\\Profiles"},
        {Format(u"%s\t%u", u"name", 42u), u"name\t42"},
        {Format(u"Vers. %d.%02d", 1, 2), u"Vers. 1.02"},
        {Format(u"%05d", 42), u"00042"},
        {Format(u"%05d", -42), u"-0042"},
        {Format(u"%08x", 0xBEEFu), u"0000beef"},
        {Format(u"0X%08X", 0xDEADBEEFu), u"0XDEADBEEF"},
        {Format(u"%u/%u", 3u, 10u), u"3/10"},
        {Format(u"%1d%1d%1d", 1, 2, 3), u"123"},
        {Format(u"%-5s|", u"ab"), u"ab   |"},
        {Format(u"%5s|", u"ab"), u"   ab|"},
        {Format(u"%.2s", u"abcdef"), u"ab"},
        {Format(u"%*d", 4, 7), u"   7"},
        {Format(u"%-*d|", 4, 7), u"7   |"},
        {Format(u"%.3d", 7), u"007"},
        {Format(u"%+d % d", 5, 5), u"+5  5"},
        {Format(u"%#x %#o", 255u, 8u), u"0xff 010"},
        {Format(u"%c%c", u'\uAC00', 'A'), u"\uAC00A"},
        {Format(u"%s", u"\uAC00\uB098"), u"\uAC00\uB098"},
        {Format(u"%s", std::u16string_view(u"cut here", 3)), u"cut"},
        {Format(u"%hs", "bytes"), u"bytes"},
        {Format(u"%S", "bytes"), u"bytes"},
        {Format(u"%s", static_cast<const char16_t*>(nullptr)), u"(null)"},
        {Format(u"100%%"), u"100%"},
        {Format(u"%1.1f", 2.25), u"2.2"},
        {Format(u"%.3f", 1.0 / 3.0), u"0.333"},
        {Format(u"%p", reinterpret_cast<const void*>(uintptr_t{0xABC})), u"00000ABC"},
        {Format(u"0x%p", reinterpret_cast<const void*>(uintptr_t{0x1234ABCD})), u"0x1234ABCD"},
        // Windows widths: a plain %u of -1 is 32 bits, %d of 0xFFFFFFFF is -1.
        {Format(u"%u", -1), u"4294967295"},
        {Format(u"%d", 0xFFFFFFFFu), u"-1"},
        {Format(u"%x", -1), u"ffffffff"},
        {Format(u"%hd", 70000), u"4464"},
        {Format(u"%I64d", -5000000000LL), u"-5000000000"},
        {Format(u"%llu", 18446744073709551615ULL), u"18446744073709551615"},
        // A 64-bit value needs no modifier to survive.
        {Format(u"%d", int64_t{5000000000}), u"5000000000"},
        {Format(u"%d", INT32_MIN), u"-2147483648"},
        {Format(u"%04X", 0x1Fu), u"001F"},
        {Format(u"%03u", 7u), u"007"},
        {Format(u"%s %u", u"a", size_t{9}), u"a 9"},
    };
    // Arguments bring their own size along: a 64-bit 5000000000 keeps its digits under a plain %d,
    // while a 32-bit 0xFFFFFFFF is reread as signed and gives -1.
    for (const Case& c : cases) EXPECT_EQ(U8(c.got), U8(c.want));
}

TEST(Format, ToleratesBadFormatsAndArguments) {
    // A conversion without an argument, or with one of the wrong kind, yields nothing, and the
    // literal text around it stays. An unknown or unfinished conversion is copied as it stands.
    EXPECT_EQ(U8(Format(u"%d and %d", 1)), "1 and ");
    EXPECT_EQ(U8(Format(u"trailing %")), "trailing %");
    EXPECT_EQ(U8(Format(u"%y", 1)), "%y");
    EXPECT_EQ(U8(Format(u"[%d]", u"text")), "[]");
    // %n must print nothing and store nothing, so the target keeps its 5 although its address is
    // passed.
    int target = 5;
    EXPECT_EQ(U8(Format(u"a%nb", static_cast<const void*>(&target))), "ab");
    EXPECT_EQ(target, 5);
}

TEST(Format, ByteTextUsesCurrentCodePage) {
    UniAPI::SetCurrentCodePage(949);
    EXPECT_EQ(Format(u"%hs!", "\xB0\xA1"), u"\uAC00!");
    // The setting outlasts the test, so it goes back to 437. The check above is an EXPECT, which
    // lets a mismatch still reach this line.
    UniAPI::SetCurrentCodePage(437);
}

TEST(FormatTo, CutsAndTerminates) {
    char16_t buffer[6];
    // The capacity includes the terminator and the result does not: 6 units hold 5 characters and
    // a zero. A capacity of 1 leaves room for the zero alone, and 0 means the buffer is not
    // touched.
    EXPECT_EQ(platform::FormatTo(buffer, 6, u"%s", u"abcdefgh"), 5u);
    EXPECT_EQ(std::u16string(buffer), u"abcde");
    EXPECT_EQ(platform::FormatTo(buffer, 1, u"%d", 123), 0u);
    EXPECT_EQ(buffer[0], 0);
    buffer[0] = u'x';
    EXPECT_EQ(platform::FormatTo(buffer, 0, u"%d", 123), 0u);
    EXPECT_EQ(buffer[0], u'x');
}

TEST(Scan, ServerListLine) {
    int a = 0, b = 0, c = 0, d = 0, port = 0;
    EXPECT_EQ(Scan(u"192.168.0.7 5000", u"%d.%d.%d.%d %d", &a, &b, &c, &d, &port), 5);
    EXPECT_EQ(a, 192);
    EXPECT_EQ(d, 7);
    EXPECT_EQ(port, 5000);
    // Stops at the x after storing 192 and 168, and returns the number of fields stored so far.
    EXPECT_EQ(Scan(u"192.168.x", u"%d.%d.%d.%d %d", &a, &b, &c, &d, &port), 2);
    // Input that ends before the first field gives -1, not 0. Blanks count as an end too, since %d
    // skips them first.
    EXPECT_EQ(Scan(u"", u"%d", &a), -1);
    EXPECT_EQ(Scan(u"   ", u"%d", &a), -1);
}

TEST(Scan, Table) {
    unsigned u = 0, x = 0;
    int i1 = 0, i2 = 0, i3 = 0, neg = 0;
    short s = 0;
    unsigned char byte = 0;
    // The widths split an unbroken run of digits, one digit to a field.
    EXPECT_EQ(Scan(u"123", u"%1d%1d%1d", &i1, &i2, &i3), 3);
    EXPECT_EQ(i1 * 100 + i2 * 10 + i3, 123);
    EXPECT_EQ(Scan(u"ff 0x10", u"%x %x", &u, &x), 2);
    EXPECT_EQ(u, 0xFFu);
    EXPECT_EQ(x, 0x10u);
    EXPECT_EQ(Scan(u" -17, 300", u"%d,%hd", &neg, &s), 2);
    EXPECT_EQ(neg, -17);
    EXPECT_EQ(s, 300);
    // The pointer's type sets the size of the store, not the conversion: %u into an unsigned char
    // keeps 300 - 256 = 44.
    EXPECT_EQ(Scan(u"300", u"%u", &byte), 1);
    EXPECT_EQ(byte, 300 % 256);
    // %i takes the base from the prefix: 0x1A is 26, 017 is octal 15 and 9 is decimal.
    EXPECT_EQ(Scan(u"0x1A 017 9", u"%i %i %i", &i1, &i2, &i3), 3);
    EXPECT_EQ(i1, 26);
    EXPECT_EQ(i2, 15);
    EXPECT_EQ(i3, 9);
    // The starred field consumes "skip" but takes no argument and is not counted, hence 2.
    EXPECT_EQ(Scan(u"7 skip 8", u"%d %*s %d", &i1, &i2), 2);
    EXPECT_EQ(i2, 8);
    double f = 0;
    EXPECT_EQ(Scan(u"2.5x", u"%lfx", &f), 1);
    EXPECT_DOUBLE_EQ(f, 2.5);
    EXPECT_EQ(Scan(u"12%", u"%d%%", &i1), 1);
}

TEST(Scan, TextFields) {
    char16_t name[8];
    std::u16string rest;
    char16_t c = 0;
    int n = 0;
    // A character array needs its capacity, in units, as the next argument. A std::u16string grows
    // by itself and takes none.
    EXPECT_EQ(Scan(u"\uAC00\uB098 tail", u"%s %s", name, sizeof name / sizeof name[0], &rest), 2);
    EXPECT_EQ(std::u16string(name), u"\uAC00\uB098");
    EXPECT_EQ(rest, u"tail");
    // %n stores the number of units consumed and does not add to the result.
    EXPECT_EQ(Scan(u"xyz", u"%c%n", &c, &n), 1);
    EXPECT_EQ(c, u'x');
    EXPECT_EQ(n, 1);
    // The first set stops before the equals sign, which the literal then consumes. The second
    // accepts the space, where %s would have stopped.
    EXPECT_EQ(Scan(u"key=val ue", u"%[^=]=%[^\n]", &rest, name, size_t{8}), 2);
    EXPECT_EQ(rest, u"key");
    EXPECT_EQ(std::u16string(name), u"val ue");
}

TEST(Scan, BufferTooSmallFailsTheField) {
    char16_t small[4] = {u'x', u'x', u'x', u'x'};
    // Seven characters and a terminator need 8 units. The field fails as a whole: the first unit
    // becomes zero, the rest stay as they were, and no shortened text is left behind.
    EXPECT_EQ(Scan(u"toolong", u"%s", small, size_t{4}), 0);
    EXPECT_EQ(small[0], 0);
    EXPECT_EQ(small[1], u'x');
    // Without a capacity the buffer is never written.
    char16_t other[4] = {u'x', 0, 0, 0};
    int n = 0;
    // The argument after the buffer is a pointer, not a size, so the field fails and the scan ends
    // before it reaches the 5.
    EXPECT_EQ(Scan(u"ab 5", u"%s %d", other, &n), 0);
    EXPECT_EQ(other[0], u'x');
}

TEST(Utf8, RoundTripAndInvalidInput) {
    // The four characters take one, two, three and four bytes in UTF-8, and the last is a
    // surrogate pair in UTF-16.
    const std::u16string text = u"A\u00E9\uAC00\U0001F600";
    EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
    EXPECT_EQ(ToUtf8(text), "A\xC3\xA9\xEA\xB0\x80\xF0\x9F\x98\x80");
    // A sequence that is valid as far as it goes becomes one U+FFFD, so E2 82 before x gives one.
    // Bytes that cannot form a sequence are replaced singly, so E0 80 80 gives three. The literal
    // after \xFF is split because the hex escape would otherwise swallow the a.
    struct Case {
        std::string in;
        std::u16string want;
    } cases[] = {
        {"\xFF" "a", u"\uFFFDa"},
        {"\xC3", u"\uFFFD"},                  // cut off
        {"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},  // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
        {"\xE2\x82" "x", u"\uFFFDx"},
    };
    for (const Case& c : cases) EXPECT_EQ(FromUtf8(c.in), c.want) << c.in.size();
    EXPECT_EQ(ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(Text, HelpersAndCompareNoCase) {
    EXPECT_EQ(platform::WLen(u"abc"), 3u);
    EXPECT_EQ(platform::WLen(nullptr), 0u);
    char16_t buffer[3];
    EXPECT_EQ(platform::WCopy(buffer, 3, u"abcd"), 2u);
    EXPECT_EQ(std::u16string(buffer), u"ab");
    EXPECT_EQ(platform::CompareNoCase(u"Basic.DAT", u"basic.dat"), 0);
    // Case is folded before ordering: c sorts before D here, although its raw code 0x63 is above
    // 0x44.
    EXPECT_LT(platform::CompareNoCase(u"abc", u"ABD"), 0);
    // With equal beginnings the longer text is the greater.
    EXPECT_GT(platform::CompareNoCase(std::string_view("abcd"), std::string_view("ABC")), 0);
    // Only ASCII letters fold.
    EXPECT_NE(platform::CompareNoCase(u"\u00E9", u"\u00C9"), 0);
}

}  // namespace
