/*
 * Fills the line history past its limits and reads it back by index, where 0 is the oldest line
 * still held. Covered are the drop of the oldest line, the cut of long text, null text, and failed
 * reads that must leave the caller's buffers alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/History.h"

namespace {

std::u16string LineText(const History& history, int32_t index, uint8_t* type) {
    char16_t text[History::kTextCapacity];
    EXPECT_TRUE(history.GetLine(index, type, text));
    return text;
}

TEST(History, KeepsTheLast500Lines) {
    History history;
    EXPECT_EQ(History::Instance(), &history);
    for (int i = 0; i < 501; ++i) {
        const std::u16string text = u"line " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
        history.AddLine(static_cast<uint8_t>(i), text.c_str());
    }
    EXPECT_EQ(history.GetCount(), 500);
    uint8_t type = 0;
    EXPECT_EQ(LineText(history, 0, &type), u"line B");
    EXPECT_EQ(type, 1);
    EXPECT_EQ(LineText(history, 499, &type), u"line G");  // line 500: 500 % 26 = 6
    // The type is one byte, so 500 is stored as 244.
    EXPECT_EQ(type, static_cast<uint8_t>(500));

    char16_t text[History::kTextCapacity] = u"untouched";
    type = 77;
    EXPECT_FALSE(history.GetLine(500, &type, text));
    EXPECT_FALSE(history.GetLine(-1, &type, text));
    EXPECT_EQ(type, 77);
    EXPECT_EQ(std::u16string(text), u"untouched");
}

TEST(History, CutsLongLinesAndKeepsEmptyOnes) {
    History history;
    std::u16string longText(300, u'x');
    // The two marks straddle the cut: y at 254 is the last unit kept, z at 255 the first one lost.
    longText[254] = u'y';
    longText[255] = u'z';
    history.AddLine(3, longText.c_str());
    history.AddLine(9, u"");
    history.AddLine(4, nullptr);
    ASSERT_EQ(history.GetCount(), 3);

    uint8_t type = 0;
    const std::u16string stored = LineText(history, 0, &type);
    EXPECT_EQ(stored.size(), 255u);
    EXPECT_EQ(stored, longText.substr(0, 255));
    EXPECT_EQ(type, 3);
    EXPECT_EQ(LineText(history, 1, &type), u"");
    EXPECT_EQ(type, 9);
    EXPECT_EQ(LineText(history, 2, &type), u"");
    EXPECT_EQ(type, 4);
}

}  // namespace
