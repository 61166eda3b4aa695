// The text pane on the hand-written face: letters a-f and x 6 pixels, space 4, 'W' 40, line
// height 16.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <cstdio>

#include <memory>
#include <string>
#include <vector>

#include "app/InputMan.h"
#include "app/MainWindowProc.h"
#include "app/SocketLink.h"
#include "platform/Clipboard.h"
#include "platform/Window.h"
#include "tests/support/TestColours.h"
#include "tests/ui/ControlFixture.h"
#include "ui/media/IMEPane.h"
#include "ui/text/TextEditPane.h"

namespace {

using controltest::ControlFixture;

using testsupport::kWhite;
using testsupport::kBlack;
using testsupport::kRed;
using testsupport::kBlue;

// Drives a text edit pane through text inserts, key, mouse and IME events and clipboard commands,
// then reads back its text, line starts, style runs, selection and drawn pixels. Panes come from
// one helper that places them at the dialog's origin and hands them to the base fixture, so
// expected positions follow from the face's letter widths. The fixture puts an in-memory clipboard
// in place of the process-wide one for the length of a test, and a test may change its text
// directly, as another program would. Two helpers send key events straight to a pane, while mouse
// events and the SDL events at the end go through the pane manager's routing.
class TextPane : public ControlFixture {
protected:
    // Member initialisers run before this body, so desktop already points at the new clipboard.
    // The unique_ptr takes ownership of it, and desktop stays as a plain alias for the tests.
    TextPane() { previousClipboard = platform::Clipboard::UseBackend(std::unique_ptr<platform::ClipboardBackend>(desktop)); }
    // Putting the saved backend back returns the memory clipboard as a temporary, which is
    // destroyed here. From then on desktop dangles.
    ~TextPane() override { platform::Clipboard::UseBackend(std::move(previousClipboard)); }

    // A pane width x height at (0, 0) of the dialog, registered and editable.
    TextEditPane* Make(int32_t width, int32_t height = 100, uint32_t options = 0) {
        auto pane = std::make_unique<TextEditPane>(width, height, 1, kWhite, kBlack, 0, 0, options);
        // Rect lists top, left, bottom, right, so the height comes before the width.
        Rect r{0, 0, height, width};
        pane->SetPosition(&r);
        // The fixture keeps the pane, and callers get a borrowed pointer that is good until the
        // fixture's owned list is cleared.
        return Add(std::move(pane));
    }
    static std::vector<int32_t> Starts(const TextEditPane& p) {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < p.GetLineCount(); ++i) out.push_back(p.GetLines()[i].start);
        return out;
    }
    // Inserts at the pane's current selection without any key event. The length is narrowed to 16
    // bits, so a string must stay within 32767 units.
    static void Type(TextEditPane& p, const std::u16string& s) { p.Insert(s.data(), static_cast<int16_t>(s.size())); }
    // Hands the event straight to the pane, with no focus or routing involved. A zero c leaves the
    // event without text, which is how plain key presses are sent.
    bool Key(TextEditPane& p, uint8_t kind, uint8_t key, uint8_t modifiers = 0, char16_t c = 0) {
        Event e(kind);
        e.key = key;
        e.modifiers = modifiers;
        if (c) {
            e.text[0] = c;
            e.textLength = 1;
        }
        return p.OnKeyEvent(&e);
    }
    bool Char(TextEditPane& p, char16_t c) { return Key(p, EventKind::Character, 0, 0, c); }
    // Start and end come back in text order whichever end the caret is on; IsCaretAtStart tells
    // the two cases apart.
    static std::pair<int, int> Sel(const TextEditPane& p) {
        int16_t s = 0;
        int16_t e = 0;
        p.GetSelection(&s, &e);
        return {s, e};
    }

    platform::MemoryClipboard* desktop = new platform::MemoryClipboard;
    std::unique_ptr<platform::ClipboardBackend> previousClipboard;
};

TEST_F(TextPane, TextBoxesNeitherEditNorSelectNorShowACaret) {
    auto box = std::make_unique<TextBoxPane>(60, 40, 1, kWhite, kBlack, u"ab");
    Rect r{0, 0, 40, 60};
    box->SetPosition(&r);
    TextBoxPane* b = Add(std::move(box));
    EXPECT_FALSE(Char(*b, u'x'));
    // Mouse takes screen coordinates, y before x, so the dialog's origin is added to a point 5
    // pixels inside the box.
    EXPECT_FALSE(Mouse(controltest::kDown, kDialogTop + 5, kDialogLeft + 5));
    DrawPane(*b);
    EXPECT_EQ(Pixel(5, 12), 0);  // no caret after "ab"; transparent, so no background
    EXPECT_EQ(b->GetText(), u"ab");
}

TEST_F(TextPane, AnEmptyPaneHasOneLineOneRunAndTheSentinels) {
    TextEditPane* p = Make(100);
    EXPECT_EQ(p->GetLineCount(), 1);
    // The run list ends with a sentinel that starts at length + 1 and has style -1, so its size is
    // one more than the number of real runs. Here that is one run for the empty text, and a
    // sentinel at 0 + 1.
    EXPECT_EQ(p->GetRuns().size(), 2u);
    EXPECT_EQ(p->GetRuns()[1].start, 1);
    EXPECT_EQ(p->GetRuns()[1].style, -1);
    EXPECT_EQ(p->GetTextHeight(), 16);
}

TEST_F(TextPane, TheInputFilterAndTheLimits) {
    TextEditPane* p = Make(200);
    // The tab, DEL, the C1 control, the private-use unit, the byte order mark, the line separator
    // and the replacement character are dropped. CR and LF stay and together make one break, so
    // 'd' at index 5 starts the second line.
    const std::u16string mixed{u'a', u'\t', u'b', 0x7F, 0x85, 0xE000, 0xFEFF, 0x2028, 0xFFFD, u'c', 0x0D, 0x0A, u'd'};
    Type(*p, mixed);
    EXPECT_EQ(p->GetText(), (std::u16string{u'a', u'b', u'c', 0x0D, 0x0A, u'd'}));
    EXPECT_EQ(Starts(*p), (std::vector<int32_t>{0, 5}));  // the break follows the LF

    TextEditPane* five = Make(200);
    five->SetMaxLength(5);
    // An insert that is too long is not refused as a whole: the first five of the seven units go
    // in and the caret ends behind them.
    Type(*five, u"abcdefa");
    EXPECT_EQ(five->GetText(), u"abcde");
    EXPECT_EQ(Sel(*five), std::make_pair(5, 5));

    TextEditPane* one = Make(200);
    one->SetMaxLines(1);
    // The break itself is still accepted under a limit of one line; what would follow it on a
    // second line is cut.
    Type(*one, u"x\ny");
    EXPECT_EQ(one->GetText(), u"x\n");
}

TEST_F(TextPane, WordWrapKeepsSpacesAndSplitsLongWords) {
    // 30 pixels: "abc" is 18, "abc " 22, "abc d" 28, "abc de" 34.
    TextEditPane* p = Make(30);
    // "abc d" would still fit, but the whole word does not, so the line breaks behind the space
    // and "def" starts at 4.
    Type(*p, u"abc def");
    EXPECT_EQ(Starts(*p), (std::vector<int32_t>{0, 4}));
    TextEditPane* q = Make(30);
    // With no space to break at, the word is split where it stops fitting. Five letters take 5 x 6
    // = 30 pixels, and an exact fit is allowed, so each full line holds five.
    Type(*q, u"abcdefabcdef");
    EXPECT_EQ(Starts(*q), (std::vector<int32_t>{0, 5, 10}));
    // Spaces past the edge stay on their line.
    TextEditPane* r = Make(30);
    Type(*r, u"abcd     ef");
    EXPECT_EQ(Starts(*r), (std::vector<int32_t>{0, 9}));
    // CR and LF lines, and the empty line after a trailing LF counts in the height.
    TextEditPane* s = Make(100);
    // The list of lines has no entry for the empty line behind the final LF, which would start at
    // 4. The height does count it: 3 x 16 = 48.
    Type(*s, u"a\rb\n");
    EXPECT_EQ(Starts(*s), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(s->GetTextHeight(), 48);
    // Deleting re-wraps the following lines and shifts the rest.
    q->Delete(0, 2);
    // The range's end is exclusive, so ten of the twelve letters remain. They fill two lines of
    // five and the third line goes away.
    EXPECT_EQ(Starts(*q), (std::vector<int32_t>{0, 5}));
    EXPECT_EQ(q->GetTextHeight(), 32);
}

TEST_F(TextPane, StylesSplitMergeAndFreeEntries) {
    TextEditPane* p = Make(200);
    Type(*p, u"abcd");
    TextEditPane::Style red;
    red.color = kRed;
    p->SetSelection(1, 3);
    // Colouring "bc" splits the single run into a, bc and d; with the sentinel that makes four.
    p->SetStyle(TextEditPane::kColor, red);
    ASSERT_EQ(p->GetRuns().size(), 4u);
    const int32_t middle = p->GetRuns()[1].style;
    EXPECT_EQ(p->GetStyles()[middle].style.color, kRed);
    TextEditPane::Style white;
    white.color = kWhite;
    // The selection is still 1 to 3, so this gives "bc" the same style as its neighbours and the
    // three runs join again. The red entry keeps its slot in the style table with a use count of
    // 0, so the index in middle can still be read.
    p->SetStyle(TextEditPane::kColor, white);
    EXPECT_EQ(p->GetRuns().size(), 2u);
    EXPECT_EQ(p->GetStyles()[middle].uses, 0);

    // A deletion takes the runs away and leaves the typing style of the first removed character.
    p->SetSelection(2, 4);
    p->SetStyle(TextEditPane::kColor, red);
    // Removes the white b and the red c and d, which leaves a's run and the sentinel.
    p->Delete(1, 4);
    EXPECT_EQ(p->GetText(), u"a");
    EXPECT_EQ(p->GetRuns().size(), 2u);
    p->SetSelection(1, 1);
    Type(*p, u"x");
    EXPECT_EQ(p->StyleAt(1).color, kWhite);  // moving the selection unset the typing style

    // Deleting the red run then typing in its place takes red.
    TextEditPane* q = Make(200);
    Type(*q, u"abcd");
    q->SetSelection(2, 4);
    q->SetStyle(TextEditPane::kColor, red);
    q->Delete(2, 4);
    EXPECT_EQ(q->GetRuns().size(), 2u);
    // No selection call may come between the deletion and this insert, because it would drop the
    // remembered red. The runs no longer hold any red at this point, so the colour can come from
    // nowhere but the typing style.
    Type(*q, u"e");
    EXPECT_EQ(q->StyleAt(2).color, kRed);
    EXPECT_EQ(q->StyleAt(1).color, kWhite);
}

TEST_F(TextPane, StyledTextGoesBackToTheStartingStyle) {
    TextEditPane* p = Make(200);
    // {=C takes six hex digits in red, green, blue order, {=D returns to the starting style and
    // {=F sets the font. The last tag has a G among its digits: it is still removed from the text,
    // but the colour stays as it was.
    p->SetStyledText(u"{=C0000FFx{=C00FF00y{=Dz{=F9w{=C12345Gq");
    EXPECT_EQ(p->GetText(), u"xyzwq");
    EXPECT_EQ(p->StyleAt(0).color, kBlue);
    EXPECT_EQ(p->StyleAt(2).color, kWhite);  // back to the start, not to blue
    EXPECT_EQ(p->StyleAt(3).font, 9);        // drawn and measured with face 0
    EXPECT_EQ(p->StyleAt(4).color, kWhite);  // malformed colour changed nothing
}

TEST_F(TextPane, GetTextWritesCapacityPlusOneUnits) {
    TextEditPane* p = Make(200);
    Type(*p, u"abcde");
    // The buffer needs one unit more than the capacity passed, because the terminating zero is
    // written on top of it. The return value does not count that zero.
    std::vector<char16_t> exact(4, u'#');
    EXPECT_EQ(p->GetText(exact.data(), 3), 3);
    EXPECT_EQ(std::u16string(exact.data()), u"abc");
    auto heap = std::make_unique<char16_t[]>(6);
    EXPECT_EQ(p->GetText(heap.get(), 5), 5);
    EXPECT_EQ(heap[5], 0);
}

TEST_F(TextPane, JustificationSlackAndRewrapAfterSetRect) {
    TextEditPane* p = Make(100);
    // A value of 1 aligns lines to the right edge, so the slack goes in front of the text. The
    // trailing space is left out of the width: 100 - 12 = 88, not 100 - 16.
    p->SetJustification(1);
    Type(*p, u"ab ");
    EXPECT_EQ(p->GetLines()[0].slack, 100 - 12);
    EXPECT_EQ(p->PosToPoint(0).x, 88);
    // The word added is 15 letters, 90 pixels. Behind "ab " at 16 it would reach 106, past the
    // width of 100, so it moves to a second line.
    Type(*p, u"cdefabcdefabcde");
    EXPECT_EQ(p->GetLineCount(), 2);
    Rect wide{0, 0, 100, 300};
    p->SetRect(&wide);
    EXPECT_EQ(p->GetLineCount(), 1);
}

// Only a moved bottom edge carries the text with it; drawing and clicks agree on where it is.
TEST_F(TextPane, TextFollowsTheBottomEdgeWhenOnlyItMoves) {
    TextEditPane* p = Make(60, 40);
    Type(*p, u"ab\ncd");
    // Column 12 holds nothing but the caret bar after "cd" (glyphs are 6 pixels wide).
    const auto caretRow = [&] {
        // Redraws, takes the background from a spot clear of text, and returns the first row in
        // column 12 that differs from it, or -1 when no caret is drawn. Stopping at the
        // rectangle's bottom works because the pane's top is at 0.
        DrawPane(*p);
        const uint16_t background = Pixel(1, 50);
        for (int32_t y = 0; y < p->GetRect().bottom; ++y)
            if (Pixel(y, 12) != background) return y;
        return -1;
    };
    const auto pressAt = [&](int32_t y) {
        // Two pixels into a line is left of the first letter's middle, so the result is the start
        // of the line that was hit: 0 or 3.
        Mouse(controltest::kDown, kDialogTop + y, kDialogLeft + 2);
        Mouse(controltest::kUp, kDialogTop + y, kDialogLeft + 2);
        // Lets enough time pass that the next case's press is not counted as a second click on
        // this one.
        Advance(1000);
        return Sel(*p).first;
    };
    ASSERT_EQ(caretRow(), 16);  // after "cd", on the second line
    struct Case {
        Rect rect;
        int32_t caretTop;
        int32_t posAt30;  // the position a press 30 pixels below the pane's top gives
    } cases[] = {
        {{0, 0, 60, 60}, 36, 0},  // bottom down by 20: the text follows
        {{0, 0, 60, 80}, 36, 0},  // the right edge moved too: the text stays
        {{0, 0, 50, 80}, 26, 3},  // bottom up by 10
        {{0, 0, 40, 80}, 16, 3},  // back at the top
    };
    for (const Case& c : cases) {
        // The cases build on each other, since the pane compares each rectangle with the one it
        // has. The first moves the bottom from 40 to 60, so the text goes down by 20: the caret
        // row becomes 16 + 20 = 36, and a press at 30 lands at 10 within the text, on the first
        // line.
        p->SetRect(&c.rect);
        EXPECT_EQ(caretRow(), c.caretTop) << c.rect.bottom << "," << c.rect.right;
        EXPECT_EQ(pressAt(30), c.posAt30) << c.rect.bottom << "," << c.rect.right;
        // The press has moved the caret to a line start. It has to be behind "cd" again for the
        // next case to find it in column 12.
        p->SetSelection(5, 5);
    }
}

TEST_F(TextPane, PointsAndPositions) {
    TextEditPane* p = Make(30);
    Type(*p, u"abc def\nab");
    // Lines: "abc " | "def\n" | "ab".
    struct Case {
        // Within a line, a point goes to the nearer edge of its character. At x 4 it is past the
        // middle of 'a' and gives position 1 with side 0; at x 8 it is in the left half of 'b' and
        // gives position 1 with side 255. Points above the text give its start and points below it
        // give its end, 10.
        int32_t y, x, pos;
        uint8_t side;
    } cases[] = {
        {5, 2, 0, 255}, {5, 4, 1, 0}, {5, 8, 1, 255}, {-3, 5, 0, 0}, {100, 0, 10, 255},
        {5, 29, 3, 0},  // right of a line broken after a space: the space
        {20, 29, 7, 0}, // right of a line ending with LF: the LF
        {20, -5, 4, 255},
    };
    for (const Case& c : cases) {
        // Starts at a value that none of the cases expects, so a call that left it unwritten would
        // show.
        uint8_t side = 9;
        EXPECT_EQ(p->PointToPos(c.y, c.x, &side), c.pos) << c.y << "," << c.x;
        EXPECT_EQ(side, c.side) << c.y << "," << c.x;
    }
    // Position 5 is one letter into the line that starts at 4, so y is one line height and x is 6.
    EXPECT_EQ(p->PosToPoint(5), (Point{16, 6}));
    TextEditPane* q = Make(100);
    Type(*q, u"ab\n");
    EXPECT_EQ(q->PosToPoint(3), (Point{16, 0}));  // the empty line after the LF
}

TEST_F(TextPane, ScrollSlotsAndTheCaretInView) {
    auto pane = std::make_unique<TextEditPane>(100, 100, 1, kWhite, kBlack, 0, 0, 0);
    // Six whole lines of 16 fit into 100 pixels, and the page is one line less than that.
    EXPECT_EQ(pane->GetPageSize(0), 5);
    for (int i = 0; i < 9; ++i) Type(*pane, u"a\n");
    // Nine lines with a letter and the empty one behind the last LF make 10 x 16 = 160. That is 60
    // more than the pane shows, and 60 / 16 is rounded up to a scroll range of 4 lines.
    EXPECT_EQ(pane->GetTextHeight(), 160);
    EXPECT_EQ(pane->GetScrollRange(0), 4);
    EXPECT_EQ(pane->GetScrollPos(0), 4);  // the caret at the end is in view
    // Moving the selection scrolls by itself to bring the caret into view.
    pane->SetSelection(0, 0);
    EXPECT_EQ(pane->GetScrollPos(0), 0);
    EXPECT_EQ(pane->GetViewRect().top, 0);
}

TEST_F(TextPane, KeysTable) {
    // The result column is what the key handler returns, which is not the same as whether anything
    // changed: Backspace and Enter edit the text and return false, while Delete at the end changes
    // nothing and returns true. Ctrl+Right stops at the end of the word, 2, while Ctrl+Left stops
    // at the start of one, 3. Enter inserts an LF, but an LF that arrives as a character is
    // refused.
    struct Case {
        const char* name;
        std::u16string text;
        int selStart, selEnd;
        uint8_t kind, key, modifiers;
        char16_t c;
        bool result;
        std::u16string after;
        int afterStart, afterEnd;
    } cases[] = {
        {"backspace at 0", u"ab", 0, 0, EventKind::KeyDown, 8, 0, 0, false, u"ab", 0, 0},
        {"backspace", u"abc", 2, 2, EventKind::KeyDown, 8, 0, 0, false, u"ac", 1, 1},
        {"backspace selection", u"abcd", 1, 3, EventKind::KeyDown, 8, 0, 0, false, u"ad", 1, 1},
        {"enter", u"ab", 1, 1, EventKind::KeyDown, 13, 0, 0, false, u"a\nb", 2, 2},
        {"delete", u"abc", 1, 1, EventKind::KeyDown, 0x2E, 0, 0, true, u"ac", 1, 1},
        {"delete at end", u"abc", 3, 3, EventKind::KeyDown, 0x2E, 0, 0, true, u"abc", 3, 3},
        {"other key", u"abc", 1, 1, EventKind::KeyDown, 0x70, 0, 0, false, u"abc", 1, 1},
        {"character", u"ab", 1, 1, EventKind::Character, 0, 0, u'x', true, u"axb", 2, 2},
        {"lf character", u"ab", 1, 1, EventKind::Character, 0, 0, 0x0A, false, u"ab", 1, 1},
        {"copy without selection", u"ab", 1, 1, EventKind::Character, 0, 0, 0x03, false, u"ab", 1, 1},
        {"key up", u"ab", 1, 1, EventKind::KeyUp, 8, 0, 0, false, u"ab", 1, 1},
        {"shift right", u"abcdef", 2, 2, EventKind::KeyDown, 0x27, Modifier::Shift, 0, true, u"abcdef", 2, 3},
        {"left collapses", u"abcdef", 2, 4, EventKind::KeyDown, 0x25, 0, 0, true, u"abcdef", 2, 2},
        {"right collapses", u"abcdef", 2, 4, EventKind::KeyDown, 0x27, 0, 0, true, u"abcdef", 4, 4},
        {"ctrl left", u"ab cd", 4, 4, EventKind::KeyDown, 0x25, Modifier::Ctrl, 0, true, u"ab cd", 3, 3},
        {"ctrl right", u"ab cd", 0, 0, EventKind::KeyDown, 0x27, Modifier::Ctrl, 0, true, u"ab cd", 2, 2},
        {"alt up", u"ab\ncd", 4, 4, EventKind::KeyDown, 0x26, Modifier::Alt, 0, true, u"ab\ncd", 0, 0},
        {"alt down", u"ab\ncd", 1, 1, EventKind::KeyDown, 0x28, Modifier::Alt, 0, true, u"ab\ncd", 5, 5},
        {"end", u"ab\ncd", 0, 0, EventKind::KeyDown, 0x23, 0, 0, true, u"ab\ncd", 2, 2},
        {"home", u"ab\ncd", 4, 4, EventKind::KeyDown, 0x24, 0, 0, true, u"ab\ncd", 3, 3},
        {"ctrl home unchanged", u"ab\ncd", 4, 4, EventKind::KeyDown, 0x24, Modifier::Ctrl, 0, true, u"ab\ncd", 4, 4},
        {"down keeps column", u"abc\nabc", 2, 2, EventKind::KeyDown, 0x28, 0, 0, true, u"abc\nabc", 6, 6},
        {"up keeps column", u"abc\nabc", 6, 6, EventKind::KeyDown, 0x26, 0, 0, true, u"abc\nabc", 2, 2},
    };
    for (const Case& c : cases) {
        // A fresh pane for each row keeps typing style and caret state from carrying over. At 200
        // pixels no row wraps, so display lines match the LF-separated ones.
        TextEditPane* p = Make(200);
        Type(*p, c.text);
        p->SetSelection(c.selStart, c.selEnd);
        EXPECT_EQ(Key(*p, c.kind, c.key, c.modifiers, c.c), c.result) << c.name;
        EXPECT_EQ(p->GetText(), c.after) << c.name;
        EXPECT_EQ(Sel(*p), std::make_pair(c.afterStart, c.afterEnd)) << c.name;
    }
}

TEST_F(TextPane, ShiftMovesTheCaretEndAndHomeStaysOnTheDisplayLine) {
    TextEditPane* p = Make(200);
    Type(*p, u"abcdef");
    p->SetSelection(2, 2);
    Key(*p, EventKind::KeyDown, 0x27, Modifier::Shift);
    Key(*p, EventKind::KeyDown, 0x27, Modifier::Shift);
    EXPECT_EQ(Sel(*p), std::make_pair(2, 4));
    // The end at 2 stays fixed while the caret moves from 4 by way of 3 and 2 to 1. Having crossed
    // the fixed end, it is now the start of the selection.
    Key(*p, EventKind::KeyDown, 0x25, Modifier::Shift);
    Key(*p, EventKind::KeyDown, 0x25, Modifier::Shift);
    Key(*p, EventKind::KeyDown, 0x25, Modifier::Shift);
    EXPECT_EQ(Sel(*p), std::make_pair(1, 2));
    EXPECT_TRUE(p->IsCaretAtStart());
    TextEditPane* w = Make(30);
    Type(*w, u"abcdefabcdef");
    // The text wraps at 5 and 10 and typing leaves the caret at 12. Home goes to 10, the start of
    // the wrapped line, although no break character stands there.
    Key(*w, EventKind::KeyDown, 0x24);
    EXPECT_EQ(Sel(*w), std::make_pair(10, 10));
}

TEST_F(TextPane, ReadOnlyPanesIgnoreKeysAndUnselectablePanesTheMouse) {
    TextEditPane* p = Make(200, 100, TextEditPane::kReadOnly);
    Type(*p, u"abc");
    p->SetSelection(0, 2);
    // Copying is refused too, even with text selected, so the desktop clipboard must stay unset.
    EXPECT_FALSE(Char(*p, 0x03));
    EXPECT_FALSE(Char(*p, u'x'));
    EXPECT_FALSE(desktop->text.has_value());
    // The first flag is for editing and the second for selecting; with both off the pane does not
    // take the press.
    p->SetEditable(0, 0);
    EXPECT_FALSE(Mouse(controltest::kDown, kDialogTop + 5, kDialogLeft + 5));
}

TEST_F(TextPane, ClicksSelectWordsAndLines) {
    TextEditPane* p = Make(200);
    Type(*p, u"ab cd\nef");
    const int32_t y = kDialogTop + 5;
    // Two letters and a space put 'c' at 16, and 3 more pixels reach its middle, which counts as
    // position 3.
    const int32_t x = kDialogLeft + 2 * 6 + 4 + 3;  // on 'c'
    Mouse(controltest::kDown, y, x);
    Mouse(controltest::kUp, y, x);
    EXPECT_EQ(Sel(*p), std::make_pair(3, 3));
    // Clicks are counted by time, so two plain presses 400 ms apart select a word. The gap of 600
    // further down is already too long.
    Advance(400);
    Mouse(controltest::kDown, y, x);
    Mouse(controltest::kUp, y, x);
    EXPECT_EQ(Sel(*p), std::make_pair(3, 5));  // the word
    Advance(100);
    // A double-click event from the system selects the word whatever the count was before it. A
    // plain press soon after it then counts as the third click and takes the line with its LF, 0
    // to 6.
    Mouse(controltest::kDouble, y, x);
    Mouse(controltest::kUp, y, x);
    EXPECT_EQ(Sel(*p), std::make_pair(3, 5));  // the word again
    Advance(100);
    Mouse(controltest::kDown, y, x);
    Mouse(controltest::kUp, y, x);
    EXPECT_EQ(Sel(*p), std::make_pair(0, 6));  // the line
    Advance(600);
    Mouse(controltest::kDown, y, x);
    Mouse(controltest::kUp, y, x);
    EXPECT_EQ(Sel(*p), std::make_pair(3, 3));  // too late: only the caret

    // Shift+press: 3..6 with the caret at its end, press at 1 gives 1..3 with the caret at 1.
    TextEditPane* q = Make(200);
    Rect r{0, 0, 100, 200};
    Rect at{200, 0, 300, 200};
    // New panes lie at the dialog's origin, on top of the first one. This one is moved 200 pixels
    // down and registered again there, so that the routed press at 205 reaches it.
    q->SetPosition(&at);
    q->Unregister();
    q->Register(&at, nullptr, &dialog, 2);
    (void)r;
    Type(*q, u"abcdefab");
    q->SetSelection(3, 6);
    Advance(1000);
    // The event is built by hand because the Mouse helper has no argument for modifiers.
    Event press(controltest::kDown);
    press.y = kDialogTop + 205;
    press.x = kDialogLeft + 6 + 1;
    press.modifiers = Modifier::Shift;
    panes.Route(&press);
    Mouse(controltest::kUp, press.y, press.x);
    EXPECT_EQ(Sel(*q), std::make_pair(1, 3));
    EXPECT_TRUE(q->IsCaretAtStart());
}

TEST_F(TextPane, DragSelects) {
    TextEditPane* p = Make(200);
    Type(*p, u"abcdef");
    // x 7 is in the left half of 'b', position 1, and x 25 is in the left half of 'e', position 4.
    Mouse(controltest::kDown, kDialogTop + 5, kDialogLeft + 7);
    Mouse(controltest::kMove, kDialogTop + 5, kDialogLeft + 25);
    Mouse(controltest::kUp, kDialogTop + 5, kDialogLeft + 25);
    EXPECT_EQ(Sel(*p), std::make_pair(1, 4));
    // Once the button is up the drag is over, and a plain move is no longer taken.
    EXPECT_FALSE(Mouse(controltest::kMove, kDialogTop + 5, kDialogLeft + 7));
}

TEST_F(TextPane, CompositionIsShownSelectedAndEndsRemoved) {
    TextEditPane* p = Make(200);
    Type(*p, u"abcdefab");
    p->SetSelection(1, 6);
    Event compose(EventKind::ImeComposition);
    compose.SetText(u"\uD55C\uAE00");
    // The event's value is the cursor that the pane reports back while text is being composed; -1
    // stands for no composition.
    compose.value = 1;
    EXPECT_TRUE(p->OnImeEvent(&compose));
    EXPECT_EQ(p->GetText(), u"a\uD55C\uAE00ab");
    EXPECT_EQ(Sel(*p), std::make_pair(1, 3));
    EXPECT_EQ(p->GetImeCursor(), 1);
    Event end(EventKind::ImeEnd);
    EXPECT_TRUE(p->OnImeEvent(&end));
    // The end of a composition removes the composed text but does not bring back the five letters
    // it replaced.
    EXPECT_EQ(p->GetText(), u"aab");
    EXPECT_EQ(p->GetImeCursor(), -1);
    // A read-only pane takes no composition.
    p->SetEditable(0, 1);
    EXPECT_FALSE(p->OnImeEvent(&compose));
    EXPECT_EQ(p->GetText(), u"aab");
}

TEST_F(TextPane, DrawsTextSelectionAndCaret) {
    TextEditPane* p = Make(60, 60);
    Type(*p, u"ab");
    DrawPane(*p);
    // The caret: 2 pixels left of the caret point by 1, in the colour of the last piece.
    const uint16_t white = Pixel(5, 11);
    EXPECT_NE(white, Pixel(5, 20));
    EXPECT_EQ(Pixel(5, 12), white);
    EXPECT_NE(Pixel(5, 13), white);
    // A selection of one line inverts its rectangle.
    const uint16_t background = Pixel(1, 30);
    // Selects 'a' alone, columns 0 to 5, so column 6 must keep the background. Inverting means the
    // bitwise complement of the 16-bit pixel; the cast below is needed because ~ works on an int.
    p->SetSelection(0, 1);
    DrawPane(*p);
    EXPECT_EQ(Pixel(0, 5), static_cast<uint16_t>(~background));
    EXPECT_EQ(Pixel(0, 6), background);
    // The candidate window follows.
    IMEPane ime(u"");
    // The candidate window exists before this draw and is not passed to the pane; drawing the
    // caret is what moves it. Behind two letters the caret point is at x 12.
    p->SetSelection(2, 2);
    DrawPane(*p);
    EXPECT_EQ(ime.GetCandidatePosition(), (Point{0 - kDialogTop + kDialogTop, 12}));
}

TEST_F(TextPane, ClipboardCarriesStylesBetweenPanes) {
    TextEditPane* a = Make(200);
    TextEditPane* b = Make(200);
    Type(*a, u"abcd");
    TextEditPane::Style red;
    red.color = kRed;
    a->SetSelection(1, 3);
    a->SetStyle(TextEditPane::kColor, red);
    // Character 0x03 is Ctrl+C, 0x16 is Ctrl+V and 0x18 is Ctrl+X.
    EXPECT_TRUE(Char(*a, 0x03));
    EXPECT_EQ(desktop->text, "bc");
    std::vector<uint8_t> block;
    ASSERT_TRUE(platform::Clipboard::GetFormat(TextEditPane::GetPrivateFormat(), &block));
    // 8 bytes for the two lengths, 4 for the two UTF-16 units, and 20 for the record count and one
    // 16-byte style record.
    EXPECT_EQ(block.size(), 8u + 4 + 20);
    Type(*b, u"xx");
    b->SetSelection(1, 1);
    EXPECT_TRUE(Char(*b, 0x16));
    EXPECT_EQ(b->GetText(), u"xbcx");
    EXPECT_EQ(b->StyleAt(1).color, kRed);
    EXPECT_EQ(b->StyleAt(3).color, kWhite);

    // Once the desktop text changed, the private block is ignored.
    desktop->text = "a\tb\r\nc\xff";
    // Pasting filters differently from inserting: the tab and the LF become spaces, the CR stays,
    // and the byte that is not UTF-8 is dropped.
    TextEditPane* c = Make(200);
    EXPECT_TRUE(Char(*c, 0x16));
    EXPECT_EQ(c->GetText(), u"a b\r c");
    EXPECT_EQ(c->StyleAt(0).color, kWhite);
}

TEST_F(TextPane, DamagedPrivateBlocksFallBackToText) {
    TextEditPane* c = Make(200);
    const uint32_t format = TextEditPane::GetPrivateFormat();
    // A block holds a 32-bit count n, n UTF-16 units, a 32-bit byte count m, then m bytes made of
    // a record count k and k records of 16 bytes. Each length has to be checked against what is
    // left of the block before it is used.
    std::vector<std::vector<uint8_t>> damaged = {
        {0xFF, 0xFF, 0xFF, 0x7F, 'z', 0},                  // n far beyond the block
        {1, 0, 0, 0, 'z', 0, 40, 0, 0, 0, 1, 0, 0, 0},   // m beyond the block
        {1, 0, 0, 0, 'z', 0, 4, 0, 0, 0, 9, 0, 0, 0},    // k records do not fit m
        {1, 0, 0, 0, 'z', 0, 4, 0, 0, 0},                // m past the end, where k would be
    };
    for (const auto& bytes : damaged) {
        // Publishes the text and the block together. The block's own text is 'z', so finding "ok"
        // in the pane shows that the plain text was used.
        platform::Clipboard::Put(u"ok", format, &bytes);
        c->Clear();
        EXPECT_TRUE(Char(*c, 0x16));
        EXPECT_EQ(c->GetText(), u"ok");
    }
    // Records past the pasted text stop at its end.
    std::vector<uint8_t> past{2, 0, 0, 0, 'a', 0, 'b', 0, 36, 0, 0, 0};
    // These are the 36 bytes announced by the length: the count 2 and two records of 16 bytes,
    // each beginning with the text position where its style starts.
    std::vector<uint8_t> records(36, 0);
    records[0] = 2;
    records[4] = 1;  // record 0 at 1, red
    records[10] = 255;
    records[13] = 255;
    records[20] = 9;  // record 1 at 9, beyond the text
    records[28] = 255;
    records[29] = 255;
    past.insert(past.end(), records.begin(), records.end());
    platform::Clipboard::Put(u"ab", format, &past);
    c->Clear();
    EXPECT_TRUE(Char(*c, 0x16));
    EXPECT_EQ(c->GetText(), u"ab");
    EXPECT_EQ(c->StyleAt(1).color, kRed);
    // One run for a, one for the red b, and the sentinel; the record at position 9 adds none.
    EXPECT_EQ(c->GetRuns().size(), 3u);
}

TEST_F(TextPane, PasswordsRefuseCopyAndCutButPaste) {
    TextEditPane* p = Make(200);
    p->SetPassword();
    Type(*p, u"secret");
    p->SetSelection(0, 6);
    EXPECT_FALSE(Char(*p, 0x03));
    EXPECT_FALSE(Char(*p, 0x18));
    EXPECT_EQ(p->GetText(), u"secret");
    EXPECT_FALSE(desktop->text.has_value());
    desktop->text = "pw";
    // The refused cut left all six characters selected, so the paste replaces them.
    EXPECT_TRUE(Char(*p, 0x16));
    EXPECT_EQ(p->GetText(), u"pw");
    EXPECT_EQ(p->GetImeMode(), 2);
}

TEST_F(TextPane, PastesAreCutToTheLimits) {
    TextEditPane* p = Make(200);
    p->SetMaxLength(6);
    Type(*p, u"abcdef");
    desktop->text = "xyz";
    // The pane is full and the caret is at its end, so nothing fits; the key still counts as used.
    EXPECT_TRUE(Char(*p, 0x16));
    EXPECT_EQ(p->GetText(), u"abcdef");
    p->SetSelection(3, 3);
    // Pasting at 3 gives "abcxyzdef", and the limit of 6 takes off the old "def". Insert differs
    // here: it cuts the text being added.
    EXPECT_TRUE(Char(*p, 0x16));
    EXPECT_EQ(p->GetText(), u"abcxyz");  // the cut is at the text end
    TextEditPane* big = Make(200);
    // Positions are 16-bit signed, so 32767 is the longest text they can address.
    big->SetMaxLength(32767);
    desktop->text = std::string(40000, 'a');
    EXPECT_TRUE(Char(*big, 0x16));
    EXPECT_EQ(big->GetLength(), 32767);
}

// An embedded object that logs its draws and clicks and counts its live instances through a
// counter owned by the test, which shows when the pane destroys it. Both pointers must outlive the
// object.
class Marker : public TextEditObject {
public:
    explicit Marker(TextEditPane* owner, int* alive, std::vector<std::string>* log)
        : TextEditObject(owner), alive_(alive), log_(log) {
        ++*alive_;
        SetSize(10, 20);
    }
    ~Marker() override { --*alive_; }
    void Draw(int32_t y, int32_t x) override { log_->push_back("draw " + std::to_string(y) + "," + std::to_string(x)); }
    void OnMouseEvent(Event*, int32_t, int32_t) override { log_->push_back("mouse"); }

private:
    int* alive_;
    std::vector<std::string>* log_;
};

TEST_F(TextPane, EmbeddedObjectsLayOutDrawTakeClicksAndDie) {
    int alive = 0;
    std::vector<std::string> log;
    TextEditPane* p = Make(200);
    Type(*p, u"ab");
    const char16_t star = u'*';
    // The object takes up one text position, filled by the star, and belongs to the pane from here
    // on.
    p->Insert(&star, 1, nullptr, 0, new Marker(p, &alive, &log));
    Type(*p, u"c");
    EXPECT_EQ(p->PosToPoint(4).x, 12 + 20 + 6);
    uint8_t side = 0;
    // The middle of the object gives the object's own position, 2, and side 2 marks a hit on an
    // object in place of the left or right half of a letter.
    EXPECT_EQ(p->PointToPos(5, 12 + 10, &side), 2);
    EXPECT_EQ(side, 2);
    DrawPane(*p);
    ASSERT_FALSE(log.empty());
    // The y passed is one line height below the line's top, not the top itself; x is the object's
    // left edge.
    EXPECT_EQ(log[0], "draw 16,12");
    p->SetSelection(2, 3);
    Advance(1000);
    Mouse(controltest::kDown, kDialogTop + 5, kDialogLeft + 12 + 2);
    Mouse(controltest::kUp, kDialogTop + 5, kDialogLeft + 12 + 2);
    EXPECT_EQ(log.back(), "mouse");
    EXPECT_EQ(alive, 1);
    p->Delete(2, 3);
    EXPECT_EQ(alive, 0);
    p->Insert(&star, 1, nullptr, 0, new Marker(p, &alive, &log));
    // Destroys the pane and with it the object it still holds; p must not be used after this.
    owned.clear();
    EXPECT_EQ(alive, 0);
}

}  // namespace

namespace {

// SDL's text-editing and text-input events, pushed into the queue of a headless client, go
// through the window procedure, the input and event managers and the pane manager's routing to
// the text pane.
class TextPaneInput : public TextPane {
protected:
    // The window procedure is registered before the input manager is created, and the destructor
    // undoes the two in reverse order.
    TextPaneInput() {
        NetLink::Install(nullptr);
        registered = platform::RegisterWindowClass(MainWindowProc);
        input = std::make_unique<InputMan>();
    }
    ~TextPaneInput() override {
        input.reset();
        if (registered) platform::UnregisterWindowClass();
    }
    void DispatchQueued() {
        // Waits up to a second for a first message, then empties the queue. If none comes it
        // returns, so a lost event shows up as a failed check and not as a hang.
        std::atomic<bool> quit{false};
        if (platform::WaitForMessage(1000, quit) != platform::WaitResult::Message) return;
        for (platform::WindowMessage message; platform::PeekMessage(message);) platform::DispatchMessage(message);
    }
    static void Push(uint32_t type, const char* utf8) {
        SDL_Event e{};
        e.type = type;
        // The two event types keep their text in different members of the SDL union, so the type
        // decides which one to fill. snprintf cuts to the array's size and terminates.
        if (type == SDL_TEXTEDITING) std::snprintf(e.edit.text, sizeof e.edit.text, "%s", utf8);
        else std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
        SDL_PushEvent(&e);
    }

    bool registered = false;
    std::unique_ptr<InputMan> input;
};

TEST_F(TextPaneInput, CompositionAndCommittedTextReachAFocusedPane) {
    ASSERT_TRUE(registered);
    TextEditPane* p = Make(200);
    Type(*p, u"ab");
    DispatchQueued();  // the pane manager switched the input method on for the editable pane
    EXPECT_TRUE(platform::IsImeOpen());
    Push(SDL_TEXTEDITING, "\xea\xb0\x80");  // U+AC00 being composed
    DispatchQueued();
    EXPECT_EQ(p->GetText(), u"ab\uAC00");
    // Text being composed is inserted at the caret and kept selected.
    EXPECT_EQ(Sel(*p), std::make_pair(2, 3));
    Push(SDL_TEXTINPUT, "\xea\xb0\x81");  // U+AC01 committed
    DispatchQueued();
    // The committed syllable takes the place of the composed one, so the text still has three
    // characters, and the caret is behind it.
    EXPECT_EQ(p->GetText(), u"ab\uAC01");
    EXPECT_EQ(Sel(*p), std::make_pair(3, 3));
}

}  // namespace
