/*
 * Tests the edit control and its static text variant, each of which wraps an inner text pane that
 * does the editing. Keys are sent straight to that inner pane, and the recorder attached to the
 * outer control shows which of them are reported as changes. Focus and enabling together decide
 * whether the inner pane is read-only. Further tests cover its placement within the control, plain
 * against styled text, and measuring when there is no font.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/TestColours.h"
#include "tests/ui/ControlFixture.h"
#include "ui/text/TextEditControlPane.h"

namespace {

using controltest::ControlFixture;

using testsupport::kWhite;
using testsupport::kMagenta;

class TextControls : public ControlFixture {
protected:
    // The rectangle is top, left, bottom, right: 20 high and 100 wide. The recorder is attached
    // before Add takes ownership of the control.
    TextEditControlPane* MakeEdit(const char16_t* text, uint32_t frame = 0) {
        Rect r{10, 10, 30, 110};
        auto c = std::make_unique<TextEditControlPane>(text, 1, kWhite, kMagenta, &r, 0, 0, frame, 1);
        c->Attach(&recorder, 0, 1, 1);
        return Add(std::move(c));
    }
    // Calls the handler directly, so the pane need not hold the focus in the pane manager. A
    // nonzero c becomes a one-unit text, as a character event needs.
    bool Send(Pane& pane, uint8_t kind, uint8_t key, char16_t c = 0) {
        Event e(kind);
        e.key = key;
        if (c) {
            e.text[0] = c;
            e.textLength = 1;
        }
        return pane.OnKeyEvent(&e);
    }
};

// All cases act on one control, so their order matters. Tab, Escape and Return are not reported,
// neither as keys nor as characters, until the control wants Return. A key press such as 0x41 is
// reported although it inserts nothing.
TEST_F(TextControls, EditorKeysLeaveDialogKeysAndReportValueChanges) {
    TextEditControlPane* edit = MakeEdit(u"ab");
    edit->OnSetFocus();
    TextEditForControl* editor = edit->GetTextPane();
    struct Case {
        uint8_t kind, key;
        char16_t c;
        bool wantsReturn;
        size_t notices;
    } cases[] = {
        {EventKind::KeyDown, 9, 0, false, 0},   {EventKind::Character, 0, 9, false, 0},
        {EventKind::KeyDown, 27, 0, false, 0},  {EventKind::Character, 0, 27, false, 0},
        {EventKind::KeyDown, 13, 0, false, 0},  {EventKind::Character, 0, 13, false, 0},
        {EventKind::Character, 0, u'x', false, 1}, {EventKind::KeyDown, 0x41, 0, false, 1},
        {EventKind::KeyUp, 0x41, 0, false, 0},   {EventKind::KeyDown, 13, 0, true, 1},
    };
    for (const Case& c : cases) {
        edit->SetWantsReturn(c.wantsReturn ? 1 : 0);
        recorder.heard.clear();
        // Reset so that the check below proves this event set it, and to the outer control instead
        // of the inner pane.
        recorder.lastControl = nullptr;
        Send(*editor, c.kind, c.key, c.c);
        EXPECT_EQ(recorder.heard.size(), c.notices) << int(c.kind) << "/" << int(c.key) << "/" << int(c.c);
        if (c.notices) {
            EXPECT_EQ(recorder.heard[0], "vc 0>0");
            EXPECT_EQ(recorder.lastControl, static_cast<ControlPane*>(edit));
        }
    }
    // Focus had selected all of "ab", and the last case added the line break.
    EXPECT_EQ(edit->GetText(), u"x\n");  // the typed x replaced the selected text
}

TEST_F(TextControls, FocusAndEnabling) {
    TextEditControlPane* edit = MakeEdit(u"abc");
    TextEditForControl* editor = edit->GetTextPane();
    const auto readOnly = [&] { return (editor->GetOptions() & TextEditPane::kReadOnly) != 0; };
    int16_t s = 0;
    int16_t e = 0;
    EXPECT_TRUE(readOnly());
    // Focus on a disabled control must not make it writable. Enabling it while it holds the focus
    // does, without a second OnSetFocus.
    edit->Disable();
    edit->OnSetFocus();
    EXPECT_TRUE(readOnly());
    edit->Enable();
    EXPECT_FALSE(readOnly());
    editor->GetSelection(&s, &e);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 3);
    edit->OnKillFocus();
    EXPECT_TRUE(readOnly());
    EXPECT_EQ(edit->GetLastPart(), 0);
    edit->Disable();
    EXPECT_EQ(edit->GetLastPart(), -1);
}

TEST_F(TextControls, FrameInsetAndLayout) {
    TextEditControlPane* edit = MakeEdit(nullptr, 1);
    Rect r;
    edit->GetTextPane()->GetParentRect(&r);
    // The frame takes 2 pixels from each side of the 20 by 100 area.
    EXPECT_EQ(r, (Rect{2, 2, 18, 98}));
    Rect same{0, 0, 20, 100};
    edit->SetRect(&same);
    edit->GetTextPane()->GetParentRect(&r);
    // After SetRect the inner pane fills the given rectangle, with no inset.
    EXPECT_EQ(r, (Rect{0, 0, 20, 100}));
    EXPECT_TRUE(edit->GetTextPane()->IsRegistered());
    // SetText keeps markup as literal characters, while SetStyledText turns it into styles. A null
    // text leaves the current one in place.
    edit->SetText(u"a{=C00FF00b");
    EXPECT_EQ(edit->GetText(), u"a{=C00FF00b");
    edit->SetStyledText(u"a{=C00FF00b");
    EXPECT_EQ(edit->GetText(), u"ab");
    edit->SetText(nullptr);
    EXPECT_EQ(edit->GetText(), u"ab");
    edit->SetPasswordMode();
    EXPECT_TRUE(edit->GetTextPane()->IsPassword());
}

TEST_F(TextControls, StaticTextIsStyledReadOnlyAndNotFocusable) {
    Rect r{10, 10, 30, 110};
    auto label = std::make_unique<StaticTextControlPane>(u"{=C00FF00ab{=Dc", 1, kWhite, kMagenta, &r, 0, 0, 1, 1);
    StaticTextControlPane* s = Add(std::move(label));
    EXPECT_EQ(s->GetText(), u"abc");
    EXPECT_EQ(s->GetTextPane()->StyleAt(0).color, (Color{0, 255, 0, 255}));
    // The {=D marker brings back the colour in force before the green, here the initial white.
    EXPECT_EQ(s->GetTextPane()->StyleAt(2).color, kWhite);
    EXPECT_EQ(s->IsFocusable(), 0u);
    Rect place;
    s->GetTextPane()->GetParentRect(&place);
    EXPECT_EQ(place, (Rect{0, 0, 20, 100}));  // no inset
    EXPECT_TRUE(s->IsKindOf(&TextEditControlPane::classRecord));
    DrawPane(*s->GetTextPane());
    // 'a' (green) and 'c' (white) leave pixels of different colours.
    const auto inked = [&](int32_t x0) {
        // Returns the first inked pixel in a strip 6 columns wide over the label's 20 rows. The
        // strips at columns 10 and 22 are two such widths apart, for the first and third letters.
        for (int32_t y = 10; y < 30; ++y)
            for (int32_t x = x0; x < x0 + 6; ++x)
                if (Pixel(y, x) != 0) return Pixel(y, x);
        // Typed to match Pixel, since all returns of the lambda must deduce the same type; 0 means
        // that nothing was drawn.
        return uint16_t{0};
    };
    EXPECT_NE(inked(10), 0);
    EXPECT_NE(inked(22), 0);
    EXPECT_NE(inked(10), inked(22));
}

TEST(TextMeasure, MeasureTextHeightWithoutFonts) {
    // No font library: lines have height 0 and nothing divides by it.
    EXPECT_EQ(TextEditPane::MeasureTextHeight(u"abc\ndef", 100), 0);
    TextEditPane pane(100, 50, 1, kWhite, kMagenta, 0, 0, 0);
    EXPECT_EQ(pane.GetScrollRange(0), 0);
    EXPECT_EQ(pane.GetPageSize(0), 49);
}

}  // namespace
