/*
 * Shows a tooltip by replacing the whole pane, never by changing the text of the old one. Both
 * show calls hide the current pane and build a new one, whose layout step wraps the text, copies
 * the lines into the pane, picks a rectangle and registers it. Drawing works from those copies, so
 * the caller's text need not outlive the call.
 */
#include "ui/core/ToolTip.h"

#include <algorithm>
#include <vector>

#include "graphics/Canvas.h"
#include "graphics/FontImageLib.h"
#include "graphics/Screen.h"
#include "ui/core/Cursor.h"

namespace {

constexpr int32_t kDefaultWidth = 800;
constexpr int32_t kDefaultHeight = 600;

}  // namespace

ToolTip::ToolTip(Color textColor, Color backColor, bool twoColors)
    : twoColors_(twoColors ? 1 : 0), textColor_(textColor), backColor_(backColor) {}

ToolTip::~ToolTip() {
    // When a replaced tooltip is deleted the pointer may already name its successor, which must
    // stay.
    if (current_ == this) current_ = nullptr;
}

void ToolTip::Show(const char16_t* text, int32_t y, int32_t x, Color textColor) {
    Replace(text, y, x, textColor, Color{}, false);
}

void ToolTip::ShowEx(const char16_t* text, int32_t y, int32_t x, Color textColor, Color backColor) {
    Replace(text, y, x, textColor, backColor, true);
}

void ToolTip::Hide() {
    if (ToolTip* old = current_) {
        // Cleared before the close, so that nothing run by the close finds the old pane as the
        // current one.
        current_ = nullptr;
        old->Close();
    }
}

void ToolTip::Replace(const char16_t* text, int32_t y, int32_t x, Color textColor, Color backColor,
                      bool twoColors) {
    Hide();
    current_ = new ToolTip(textColor, backColor, twoColors);
    current_->Layout(text, y, x);
}

void ToolTip::Layout(const char16_t* text, int32_t y, int32_t x) {
    const Screen* screen = Screen::Instance();
    const int32_t screenWidth = screen ? screen->GetWidth() : kDefaultWidth;
    const int32_t screenHeight = screen ? screen->GetHeight() : kDefaultHeight;
    FontImageLib* fonts = FontImageLib::Instance();

    int32_t width = 0;
    int32_t lineHeight = 0;
    if (fonts) {
        std::vector<LineSpan> spans;
        fonts->WrapLines(text, screenWidth, &spans, kMaxLines);
        lineCount_ = static_cast<int32_t>(std::min<size_t>(spans.size(), kMaxLines));
        for (int32_t i = 0; i < lineCount_; ++i) {
            // One place is kept for the terminating zero: a line of 300 characters is cut to 255.
            const size_t length = std::min<size_t>(spans[static_cast<size_t>(i)].length, kLineCapacity - 1);
            std::copy_n(text + spans[static_cast<size_t>(i)].start, length, lines_[i]);
            lines_[i][length] = 0;
            width = std::max(width, fonts->GetTextWidth(lines_[i], -1));
        }
        lineHeight = fonts->GetLineHeight();
    }

    // The extra 20 leaves 10 on either side of the text. On a screen 800 wide, x 700 and a text
    // width of 150 give 700 to 870, which is then shifted to 630 to 800.
    Rect r{0, x, 0, x + width + 20};
    if (r.right > screenWidth) {
        r.left -= r.right - screenWidth;
        r.right = screenWidth;
    }
    Rect pointer;
    if (Cursor* cursor = Cursor::Instance()) {
        cursor->GetBounds(&pointer);
    } else {
        pointer = Rect{y, x, y, x};
    }
    r.top = pointer.bottom;
    r.bottom = r.top + lineHeight * lineCount_ + 6;
    // Two lines of 12 make a box 30 high; from a pointer bottom of 590 it would reach 620 on a
    // screen of 600, so it ends at the mouse y instead.
    if (r.bottom > screenHeight) {
        r.bottom = y;
        r.top = y - lineHeight * lineCount_ - 6;
    }
    Register(&r, nullptr, nullptr, kLayer);
    SetInputFlags(InputClass::All, 0);
    drawable_ = 1;
}

void ToolTip::Draw(int32_t top, int32_t left) {
    Canvas* canvas = Canvas::GetCurrent();
    FontImageLib* fonts = FontImageLib::Instance();
    if (!drawable_ || !canvas || !fonts) return;
    Rect r = GetRect();
    Rect::Offset(r, left - r.left, top - r.top);
    canvas->SetDrawMode(0);
    if (twoColors_) {
        Rect back{r.top + 1, r.left + 8, r.bottom - 1, r.right - 8};
        canvas->SetColor(backColor_);
        canvas->FillRect(&back);
    }
    canvas->SetColor(textColor_);
    const int32_t lineHeight = fonts->GetLineHeight();
    int32_t bottom = r.bottom - 3;
    for (int32_t i = lineCount_ - 1; i >= 0; --i, bottom -= lineHeight)
        fonts->DrawText(lines_[i], Point{bottom, r.left + 10}, -1);
}
