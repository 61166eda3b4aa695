// The splitting of a styled text into log records over a face of fixed advances (letters 6
// pixels, spaces 4): where runs fall against wrap points, the records' limits, and hostile sizes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/DATFilePool.h"
#include "dialogs/chat/LogLines.h"
#include "graphics/FontImageLib.h"
#include "platform/Text.h"
#include "tests/support/HandFont.h"
#include "tests/support/TempDir.h"

namespace {

constexpr Color kStart{1, 1, 1, 255};
constexpr Color kRed{200, 0, 0, 255};
constexpr Color kBlue{0, 0, 200, 255};

class ChatLogLines : public ::testing::Test {
protected:
    ChatLogLines() {
        handfont::OpenFace(archives_, dir_.Join("Font.dat"));
        fonts_ = std::make_unique<FontImageLib>();
        fonts_->SetFace(0);
    }
    // Each record as "text|pos:colour-red-byte,..." with F for a first record.
    static std::vector<std::string> Show(const std::vector<LogLine>& lines) {
        std::vector<std::string> out;
        for (const LogLine& line : lines) {
            std::string s = (line.firstLine ? "F " : "") + platform::ToUtf8(line.text) + "|";
            for (int i = 0; i < line.runCount; ++i)
                s += std::to_string(line.runs[i].position) + ":" + std::to_string(line.runs[i].color.r) + " ";
            out.push_back(s);
        }
        return out;
    }

    testsupport::TempDir dir_;
    DATFilePool archives_;
    std::unique_ptr<FontImageLib> fonts_;
};

// "aaaa bbbb" wraps at 30 pixels into "aaaa " (0..5) and "bbbb" (5..9).
TEST_F(ChatLogLines, RunsBeforeAtAndAcrossWrapPoints) {
    struct Case {
        const char* name;
        std::vector<StyleRun> runs;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"no runs", {}, {"F aaaa |0:1 ", "bbbb|0:1 "}},
        {"one run from 0 carries over", {{0, 0, kRed}}, {"F aaaa |0:200 ", "bbbb|0:200 "}},
        {"first run later: the start colour before it, on every line until it",
         {{7, 0, kRed}}, {"F aaaa |0:1 ", "bbbb|0:1 2:200 "}},
        {"a run at the wrap point begins the next line once", {{0, 0, kRed}, {5, 0, kBlue}},
         {"F aaaa |0:200 ", "bbbb|0:0 "}},
        {"a change inside a line keeps its colour across the wrap", {{0, 0, kRed}, {2, 0, kBlue}},
         {"F aaaa |0:200 2:0 ", "bbbb|0:0 "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LogLine> lines;
        const std::vector<StyleRun> before = c.runs;
        LogLines::Split(u"aaaa bbbb", 30, kStart, static_cast<uint32_t>(c.runs.size()), c.runs.data(), &lines);
        EXPECT_EQ(Show(lines), c.expected);
        // The caller's runs stay as they were.
        for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(c.runs[i].position, before[i].position);
    }
}

TEST_F(ChatLogLines, RecordsKeepTheirLimits) {
    // 600 letters without a break at a width that holds them all: 255, 255, 90 in three records.
    const std::u16string longLine(600, u'a');
    std::vector<LogLine> lines;
    LogLines::Split(longLine.c_str(), 100000, kStart, 0, nullptr, &lines);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(std::u16string(lines[0].text).size(), 255u);
    EXPECT_EQ(std::u16string(lines[2].text).size(), 90u);
    EXPECT_EQ(lines[0].firstLine, 1u);
    EXPECT_EQ(lines[1].firstLine, 0u);

    // 15 colour changes on one line: the first 10 kept; the line after starts in the colour in
    // effect at the end of this one (the fifteenth).
    std::vector<StyleRun> runs;
    for (uint32_t i = 0; i < 15; ++i) runs.push_back({i, 0, Color{static_cast<uint8_t>(10 + i), 0, 0, 255}});
    lines.clear();
    LogLines::Split(u"aaaaaaaaaaaaaaaaaaaa\nbb", 1000, kStart, 15, runs.data(), &lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].runCount, 10);
    EXPECT_EQ(lines[0].runs[9].color.r, 19);
    EXPECT_EQ(lines[1].runCount, 1);
    EXPECT_EQ(lines[1].runs[0].color.r, 24);

    // The record count asked for is the most made.
    lines.clear();
    LogLines::Split(u"a\na\na\na", 1000, kStart, 0, nullptr, &lines, 2);
    EXPECT_EQ(lines.size(), 2u);
    // Nothing at all: no records.
    lines.clear();
    LogLines::Split(u"", 1000, kStart, 0, nullptr, &lines);
    EXPECT_TRUE(lines.empty());
}

TEST_F(ChatLogLines, HostileSizesStayBounded) {
    std::vector<LogLine> lines;
    const std::u16string breaks(29999, u'\n');
    LogLines::Split(breaks.c_str(), 432, kStart, 0, nullptr, &lines, 500);
    EXPECT_EQ(lines.size(), 500u);
    // 29,999 characters with 10,000 colour codes' runs.
    std::u16string text(29999, u'b');
    std::vector<StyleRun> runs;
    for (uint32_t i = 0; i < 10000; ++i) runs.push_back({i * 3, 0, kRed});
    lines.clear();
    LogLines::Split(text.c_str(), 432, kStart, static_cast<uint32_t>(runs.size()), runs.data(), &lines);
    ASSERT_FALSE(lines.empty());
    size_t total = 0;
    for (const LogLine& line : lines) {
        EXPECT_LE(line.runCount, LogLine::kMaxRuns);
        EXPECT_GE(line.runCount, 1);
        total += std::u16string(line.text).size();
    }
    EXPECT_EQ(total, text.size());
}

}  // namespace
