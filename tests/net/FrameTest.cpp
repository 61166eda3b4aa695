/*
 * Checks the two ways a message is carried in a byte stream, binary frames and lines of printable
 * text, and the scanner that tells from a greeting which of them is in use. Streams are built with
 * the writers or by hand, cut into pieces and fed to a reader, since a connection may deliver
 * bytes in pieces of any size. The messages must come out the same wherever the cuts fall. Damaged
 * or oversized input must cost only its own message, with the next one still read.
 */
#include "net/Frame.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "net/Armour.h"

namespace {

using Payloads = std::vector<std::vector<uint8_t>>;

// Serves both readers, which share Feed, Payload and Length. The cuts must ascend and stay within
// the stream. Two equal cuts make an empty piece, for which Feed is not called.
template <typename Reader>
Payloads FeedAll(Reader& reader, const std::vector<uint8_t>& stream, const std::vector<size_t>& cuts) {
    Payloads out;
    size_t start = 0;
    std::vector<size_t> ends = cuts;
    ends.push_back(stream.size());
    for (const size_t end : ends) {
        size_t at = start;
        while (at < end) {
            bool done = false;
            // Feed returns how many bytes it used and may stop at the end of a message, so the
            // rest of the piece is offered again. A return of 0 would keep this loop running
            // forever.
            at += reader.Feed(stream.data() + at, end - at, &done);
            if (done) out.emplace_back(reader.Payload(), reader.Payload() + reader.Length());
        }
        start = end;
    }
    return out;
}

std::vector<uint8_t> Framed(const Payloads& payloads, const std::vector<uint8_t>& between = {}) {
    std::vector<uint8_t> stream;
    for (const auto& p : payloads) {
        // Three bytes go before the payload: the marker 0xAA and a 16-bit length, high byte first.
        std::vector<uint8_t> frame(p.size() + 3);
        FrameWriter::Write(p.data(), p.size(), frame.data());
        stream.insert(stream.end(), frame.begin(), frame.end());
        stream.insert(stream.end(), between.begin(), between.end());
    }
    return stream;
}

TEST(FrameReader, AFrameReachesTheFactoryUnchanged) {
    FrameReader reader;
    const std::vector<uint8_t> stream{0xAA, 0x00, 0x03, 0x00, 0x41, 0x42};
    EXPECT_EQ(FeedAll(reader, stream, {}), (Payloads{{0x00, 0x41, 0x42}}));
    // The reader keeps a zero byte behind the payload.
    EXPECT_EQ(reader.Payload()[3], 0);
}

TEST(FrameReader, EverySplitOfAStreamGivesTheSameMessages) {
    // The second payload consists of marker bytes, which must count as data inside a frame.
    const Payloads payloads{{1, 2, 3}, {0xAA, 0xAA}, {7}, std::vector<uint8_t>(300, 0x55)};
    // Garbage between frames (no marker in it) is skipped.
    const std::vector<uint8_t> stream = Framed(payloads, {0x10, 0x20});
    // The first cut takes every position, the second every seventh from there, which keeps the
    // number of pairs down. A new reader for each pair carries nothing over.
    for (size_t a = 0; a <= stream.size(); a += 1) {
        for (size_t b = a; b <= stream.size(); b += 7) {
            FrameReader reader;
            ASSERT_EQ(FeedAll(reader, stream, {a, b}), payloads) << a << " " << b;
        }
    }
}

TEST(FrameReader, LengthsThatCannotBeStoredArePassedOverExactly) {
    struct Case {
        const char* name;
        size_t length;
    };
    for (const Case& c : {Case{"zero", 0}, Case{"16384", 16384}, Case{"20000", 20000}, Case{"65535", 65535}}) {
        SCOPED_TRACE(c.name);
        // 20000 is 0x4E20, so its length bytes are 4E and 20.
        std::vector<uint8_t> stream{0xAA, static_cast<uint8_t>(c.length >> 8), static_cast<uint8_t>(c.length)};
        // The skipped body is full of markers; none of them may start a frame.
        stream.insert(stream.end(), c.length, 0xAA);
        const std::vector<uint8_t> good = Framed({{9, 8, 7}});
        stream.insert(stream.end(), good.begin(), good.end());
        FrameReader reader;
        // For the long bodies the cut falls inside the skipped part, so the count of bytes still
        // to skip has to survive between two calls. For length 16384 the stream has 16393 bytes
        // and is cut at 5464.
        EXPECT_EQ(FeedAll(reader, stream, {stream.size() / 3}), (Payloads{{9, 8, 7}}));
    }
    // The largest payload that fits is taken.
    FrameReader reader;
    // One byte below 16384, the smallest of the refused nonzero lengths above.
    const Payloads largest{std::vector<uint8_t>(16383, 3)};
    EXPECT_EQ(FeedAll(reader, Framed(largest), {}), largest);
}

// Armour lines of a payload, as a string.
std::string Armoured(ArmourWriter& writer, const std::vector<uint8_t>& payload) {
    // LinesSize gives the room to reserve, and the string is then cut to what Write reports.
    std::string out(ArmourWriter::LinesSize(payload.size()), '\0');
    out.resize(writer.Write(payload.data(), payload.size(), out.data()));
    return out;
}

TEST(Armour, LinesCarryThirtyBytesAndTheDigitAdvancesPerLine) {
    ArmourWriter writer;
    // After '*' come the line digit and the number of groups. Each group turns three bytes into
    // four characters of six bits, counted up from ';' for 0 to 'z' for 63.
    EXPECT_EQ(Armoured(writer, {0, 0, 0}), "*01;;;;.\n");
    EXPECT_EQ(Armoured(writer, {0xFF, 0xFF, 0xFF}), "*11zzzz.\n");
    // Two bytes still take a whole group: three characters in front, four for the group, then '.'
    // and the line feed make 9.
    EXPECT_EQ(Armoured(writer, {1, 2}).size(), 9u);
    // Thirty bytes are ten groups, and the count is '0' + 10, which is ':'.
    const std::string thirty = Armoured(writer, std::vector<uint8_t>(30, 0));
    EXPECT_EQ(thirty, "*3:" + std::string(40, ';') + ".\n");
    const std::string thirtyOne = Armoured(writer, std::vector<uint8_t>(31, 0));
    // A line that is continued ends in ',' and the next one starts with '+'. Each line uses up a
    // digit, here 4 and 5, so 6 is next.
    EXPECT_EQ(thirtyOne, "*4:" + std::string(40, ';') + ",\n+51;;;;.\n");
    EXPECT_EQ(writer.GetDigit(), 6);
    // These four messages use the digits 6 to 9, after which the digit returns to 0.
    for (int i = 0; i < 4; ++i) Armoured(writer, {1});
    EXPECT_EQ(Armoured(writer, {1})[1], '0');
}

TEST(Armour, EverySplitOfAStreamGivesTheSameMessages) {
    // 0x2A and 0x2E are '*' and '.', which must not appear as such in the encoded groups. The
    // lengths 31 and 95 need two and four lines.
    const Payloads payloads{{1, 2, 3}, std::vector<uint8_t>(31, 0xAB), {0x2A, 0x2E}, std::vector<uint8_t>(95, 7)};
    ArmourWriter writer;
    std::string text = "noise";
    for (const auto& p : payloads) text += Armoured(writer, p);
    const std::vector<uint8_t> stream(text.begin(), text.end());
    // The reader gives whole groups: a short last group brings its zero fill bytes.
    Payloads expected;
    for (auto p : payloads) {
        // Rounds up to a multiple of three: 2 becomes 3, 31 becomes 33 and 95 becomes 96.
        p.resize((p.size() + 2) / 3 * 3, 0);
        expected.push_back(p);
    }
    for (size_t a = 0; a <= stream.size(); ++a) {
        for (size_t b = a; b <= stream.size(); b += 11) {
            ArmourReader reader;
            ASSERT_EQ(FeedAll(reader, stream, {a, b}), expected) << a << " " << b;
        }
    }
}

TEST(Armour, RejectedMessagesYieldNothingAndTheNextIsRead) {
    struct Case {
        const char* name;
        std::string text;
        Payloads expected;
    };
    // A rejected message is followed by a good one where recovery is tested. In the second case
    // the continuation carries digit 2 where 1 should follow 0. "*02" with six characters has one
    // and a half groups. DEL is 0x7F, 68 above ';', which is 4 modulo 64, and four such values
    // pack into 10 41 04.
    const Case cases[] = {
        {"good", "*01;;;<.\n", {{0, 0, 1}}},
        {"wrong digit on the second line", "*01;;;;,\n+21;;;;.\n*21;;;<.\n", {{0, 0, 1}}},
        {"header says 3 groups, 2 come", "*03;;;;;;;;.\n*11;;;<.\n", {{0, 0, 1}}},
        {"group cut by the end", "*02;;;;;;.\n*11;;;<.\n", {{0, 0, 1}}},
        {"digit without a count", "*0x;;;;.\n", {}},
        {"starts with '.'", ".*01;;;<.\n", {{0, 0, 1}}},
        {"characters before '*' are dropped", "zzzz*01;;;<.\n", {{0, 0, 1}}},
        {"values are taken modulo 64 up to DEL", std::string("*01\x7f\x7f\x7f\x7f.\n"), {{0x10, 0x41, 0x04}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArmourReader reader;
        const std::vector<uint8_t> stream(c.text.begin(), c.text.end());
        EXPECT_EQ(FeedAll(reader, stream, {}), c.expected);
    }
}

TEST(Armour, AnOverlongCollectionKeepsOverwritingItsLastCharacter) {
    ArmourReader reader;
    // The 20000 line feeds between the group and its '.' must neither damage the group collected
    // before them nor hide the end of the message.
    std::string text = "*01;;;<" + std::string(20000, '\n') + ".\n*11;;;=.\n";
    const std::vector<uint8_t> stream(text.begin(), text.end());
    EXPECT_EQ(FeedAll(reader, stream, {}), (Payloads{{0, 0, 1}, {0, 0, 2}}));
}

}  // namespace

#include "net/GreetingScanner.h"

namespace {

// An answer takes three things in a row: ESC, the letter S for text or C for binary, and one more
// byte of any value.
TEST(GreetingScanner, TheByteAfterTheModeLetterTriggersTheAnswer) {
    using Framing = GreetingScanner::Framing;
    struct Case {
        const char* name;
        // Runs parallel to the results, which are indexed by chunk number, so both lists need the
        // same length.
        std::vector<std::string> chunks;
        // The framing each chunk gives.
        std::vector<Framing> results;
    };
    // "\x1b" and "C" are separate literals because C is a hex digit and would otherwise be read as
    // part of the escape. In the ESC ESC S case the second ESC is taken as the letter and starts
    // the search over, so the S has no ESC before it.
    const Case cases[] = {
        {"one chunk", {"\x1bSx"}, {Framing::Text}},
        {"binary", {"\x1b" "C\n"}, {Framing::Binary}},
        {"letter alone waits for the next byte", {"\x1bS", "\n"}, {Framing::None, Framing::Text}},
        {"split after ESC", {"\x1b", "C", "z"}, {Framing::None, Framing::None, Framing::Binary}},
        {"ESC ESC S x gives nothing", {"\x1b\x1bSx"}, {Framing::None}},
        {"another letter starts over", {"\x1bX\x1b" "Cq"}, {Framing::Binary}},
        {"noise before", {"abc\x1bS!"}, {Framing::Text}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One scanner serves all chunks of a case, as it has to remember an ESC or a letter from
        // the chunk before.
        GreetingScanner scanner;
        for (size_t i = 0; i < c.chunks.size(); ++i) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(c.chunks[i].data());
            EXPECT_EQ(scanner.Scan(bytes, c.chunks[i].size()), c.results[i]) << i;
        }
    }
}

}  // namespace
