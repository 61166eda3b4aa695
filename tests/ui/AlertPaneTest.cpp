// Alerts: their size from the text and the buttons, their place, and every way to answer them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Event.h"
#include "app/FunctionObject.h"
#include "tests/ui/ControlFixture.h"
#include "ui/dialogs/AlertPane.h"
#include "ui/text/TextEditControlPane.h"
#include "ui/text/TextEditPane.h"

namespace {

using controltest::ControlFixture;

// Collects the answers an alert gives, in order. It holds only a reference, so the vector must
// outlive the alert that calls it.
class Answers : public FunctionObject {
public:
    explicit Answers(std::vector<uint32_t>& heard) : heard_(heard) {}
    void Call(uint32_t value) override { heard_.push_back(value); }
    size_t GetSize() const override { return sizeof(*this); }

private:
    std::vector<uint32_t>& heard_;
};

class AlertTest : public ControlFixture {
protected:
    // The pause function is static state of ModalDialogPane. The empty one keeps alerts from
    // really waiting, and the destructor takes it out again so that it does not reach later tests.
    AlertTest() { ModalDialogPane::SetPause([](uint32_t) {}); }
    ~AlertTest() override { ModalDialogPane::SetPause(nullptr); }

    int32_t Width(const std::u16string& s) { return fonts->GetTextWidth(s.data(), static_cast<int32_t>(s.size())); }
    static Rect ControlRect(const DialogPane& d, int32_t i) {
        Rect r;
        d.GetControl(i)->GetParentRect(&r);
        return r;
    }
    // Calls the dialog's handler directly, without routing through the panes, so it tests the
    // answer to a key and not who receives it.
    void Key(DialogPane& d, uint8_t key) {
        Event e(EventKind::KeyDown);
        e.key = key;
        d.OnKeyEvent(&e);
    }
    // The control's rectangle is relative to the dialog, so the dialog's absolute position is
    // added. Both are read before the first event, since the release may close the alert.
    void Click(const DialogPane& d, int32_t index) {
        Rect r = ControlRect(d, index);
        Point at;
        panes.GetAbsolutePosition(&at, &d);
        Mouse(EventKind::MouseMove, at.y + r.top + 2, at.x + r.left + 2);
        Mouse(EventKind::LeftButtonDown, at.y + r.top + 2, at.x + r.left + 2);
        Mouse(EventKind::LeftButtonUp, at.y + r.top + 2, at.x + r.left + 2);
    }

    std::vector<uint32_t> heard;
};

TEST_F(AlertTest, SizeFollowsTextAndButtons) {
    const std::u16string longLine(13, u'W');  // wider than 350
    std::u16string tall;
    for (int i = 0; i < 40; ++i) tall += u"ab\n";
    struct Case {
        std::u16string text;
        int32_t image1, image2;
        int32_t width;     // content width W
        int32_t buttonH;   // height of the button row
    };
    // A width of 120 is the least and 350 the most. Two buttons can ask for more than the least:
    // 60 + 60 + 16 = 136.
    const Case cases[] = {
        {u"ab", -1, -1, 120, 0},
        {u"ab", 0, -1, 120, 20},
        {u"ab", -1, 1, 120, 16},
        {u"ab\n\n\nWWW", 0, 1, std::max(120, Width(u"WWW") + 18), 20},
        {longLine, -1, -1, 350, 0},
        {u"ab", 0, 0, 136, 20},  // the button row: 60 + 60 + 16
        {tall, 0, -1, 120, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        auto* alert = new AlertPane(c.text.c_str(), nullptr, c.image1, c.image2, nullptr);
        // Text taller than 360 pixels is cut to that height, so the alert stops growing with it.
        const int32_t h = std::min(TextEditPane::MeasureTextHeight(c.text.c_str(), c.width), 360);
        const int32_t dw = c.width + 70;
        const int32_t dh = h + c.buttonH + 76;
        Rect r;
        alert->GetParentRect(&r);
        // The alert is centred on (300, 400), the middle of the 800 x 600 screen. The far edges
        // are the near ones plus the size, so an odd size loses no pixel: dh = 101 gives 250 to
        // 351.
        EXPECT_EQ(r, (Rect{300 - dh / 2, 400 - dw / 2, 300 - dh / 2 + dh, 400 - dw / 2 + dw}));
        const bool any = c.image1 >= 0 || c.image2 >= 0;
        // With buttons the text ends 46 pixels above the button row's height: 15 below the row and
        // 31 between row and text.
        EXPECT_EQ(ControlRect(*alert, 0), (Rect{30, 35, any ? dh - c.buttonH - 46 : dh - 30, dw - 35}));
        EXPECT_TRUE(alert->GetControl(0)->IsKindOf(&StaticTextControlPane::classRecord));
        if (c.image1 >= 0 && c.image2 >= 0) {
            const int32_t w1 = c.image1 == 0 ? 60 : 40;
            const int32_t w2 = c.image2 == 0 ? 60 : 40;
            // Leaves 16 pixels between the buttons. With dw = 190 and widths 60 and 40, the first
            // spans 39 to 99 and the second starts at 115.
            EXPECT_EQ(ControlRect(*alert, 1).left, dw - w2 - w1 - 51);
            const int32_t h2 = c.image2 == 0 ? 20 : 16;
            EXPECT_EQ(ControlRect(*alert, 2), (Rect{dh - h2 - 15, dw - w2 - 35, dh - 15, dw - 35}));
            EXPECT_EQ(alert->GetCancelButton(), 2);
        } else if (any) {
            const int32_t w = c.image1 == 0 || c.image2 == 0 ? 60 : 40;
            EXPECT_EQ(ControlRect(*alert, 1), (Rect{dh - c.buttonH - 15, dw - w - 35, dh - 15, dw - 35}));
            // A lone button is control 1 whichever image it came from, but only one given as
            // image1 is the default that Enter presses. Esc reaches it in both cases.
            EXPECT_EQ(alert->GetDefaultButton(), c.image1 >= 0 ? 1 : -1);
            EXPECT_EQ(alert->GetCancelButton(), 1);
            EXPECT_EQ(alert->GetControlCount(), 2);
        } else {
            EXPECT_EQ(alert->GetControlCount(), 1);
            EXPECT_EQ(alert->GetCancelButton(), -1);
        }
        EXPECT_EQ(panes.TopModal(), alert);
        // Closed before the next round, so that the next alert is checked as the top modal pane on
        // its own.
        alert->Close();
    }
}

TEST_F(AlertTest, CentresOnItsParent) {
    Pane parent;
    Rect at{100, 200, 400, 600};
    parent.Register(&at, nullptr, nullptr, 1);
    auto* alert = new AlertPane(u"ab", &parent, 0, -1, nullptr);
    Rect r;
    alert->GetParentRect(&r);
    // Rect is top, left, bottom, right, so the parent's centre is y = (100 + 400) / 2 = 250 and x
    // = (200 + 600) / 2 = 400.
    EXPECT_EQ((Point{(r.top + r.bottom) / 2, (r.left + r.right) / 2}), (Point{250, 400}));
    EXPECT_EQ(alert->GetParentPane(), &parent);
    alert->Close();
}

TEST_F(AlertTest, ThreeButtonsSitFromTheRightAndAnswerTheirIndex) {
    auto* alert = new ThreeItemsAlertPane(u"ab", nullptr, 0, 0, 0, new Answers(heard));
    // Unlike AlertPane there is no least width of 120 here; the floor is the three 10-pixel
    // buttons and 16 more, 46 in all.
    const int32_t w = std::max(std::min(Width(u"ab") + 18, 350), 10 + 10 + 10 + 16);
    const int32_t dw = w + 70;
    const int32_t dh = std::min(TextEditPane::MeasureTextHeight(u"ab", w), 360) + 10 + 76;
    Rect r;
    alert->GetParentRect(&r);
    EXPECT_EQ(r.Width(), dw);
    EXPECT_EQ(r.Height(), dh);
    // The buttons are controls 0 to 2 and the text is control 3, the reverse of AlertPane, so a
    // button's index is also its answer. Their left edges are 33 pixels apart.
    EXPECT_EQ(ControlRect(*alert, 0), (Rect{dh - 25, dw - 122, dh - 15, dw - 112}));
    EXPECT_EQ(ControlRect(*alert, 1), (Rect{dh - 25, dw - 89, dh - 15, dw - 79}));
    EXPECT_EQ(ControlRect(*alert, 2), (Rect{dh - 25, dw - 56, dh - 15, dw - 46}));
    EXPECT_EQ(ControlRect(*alert, 3), (Rect{30, 35, dh - 56, dw - 35}));
    Key(*alert, ModalDialogPane::kReturn);  // no default button
    EXPECT_TRUE(heard.empty());
    Click(*alert, 1);
    EXPECT_EQ(heard, (std::vector<uint32_t>{1}));
    EXPECT_FALSE(alert->IsRegistered());

    auto* second = new ThreeItemsAlertPane(u"ab", nullptr, 0, 0, 0, new Answers(heard));
    Key(*second, ModalDialogPane::kEscape);
    // heard still holds the 1 from the first alert; Esc adds 2, the answer of the last button.
    EXPECT_EQ(heard, (std::vector<uint32_t>{1, 2}));
    EXPECT_FALSE(second->IsRegistered());
}

TEST_F(AlertTest, EveryAnswerByClickEnterAndEsc) {
    enum Action { kClick1, kClick2, kEnter, kEsc };
    struct Case {
        int32_t image1, image2;
        Action action;
        std::vector<uint32_t> answer;
    };
    // The first of two buttons answers 1 and the second 0, while a lone button answers 1 even when
    // it is image2. An empty answer means that the alert stays open: Enter without a default
    // button, or Esc without any button.
    const Case cases[] = {
        {0, 1, kClick1, {1}}, {0, 1, kClick2, {0}}, {0, 1, kEnter, {1}}, {0, 1, kEsc, {0}},
        {0, -1, kEnter, {1}}, {0, -1, kEsc, {1}},   {0, -1, kClick1, {1}}, {-1, 1, kEsc, {1}},
        {-1, 1, kEnter, {}},  {-1, -1, kEsc, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.image1) + " " + std::to_string(c.image2) + " " + std::to_string(c.action));
        heard.clear();
        auto* alert = new AlertPane(u"ab", nullptr, c.image1, c.image2, new Answers(heard));
        switch (c.action) {
        case kClick1: Click(*alert, 1); break;
        case kClick2: Click(*alert, 2); break;
        case kEnter: Key(*alert, ModalDialogPane::kReturn); break;
        case kEsc: Key(*alert, ModalDialogPane::kEscape); break;
        }
        EXPECT_EQ(heard, c.answer);
        // The alert is read after it may have closed, so it has to outlive the answering event; no
        // Advance comes between the two.
        EXPECT_EQ(alert->IsRegistered(), c.answer.empty());
        if (alert->IsRegistered()) alert->Close();
    }
}

}  // namespace
