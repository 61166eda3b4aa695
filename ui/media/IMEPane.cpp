/*
 * Shows the input method's candidates and language name in panes that a host pane owns. The host
 * creates the list pane on the first candidates event and hands it that event. While the list is
 * open the host declines further ones, which the list handles itself, and the closed event removes
 * it. A list takes the anchor stored by SetCandidatePosition once, when it is created. The list
 * and the label each work out their rectangle from the font's measurements and the screen size.
 */
#include "ui/media/IMEPane.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "app/EventMan.h"
#include "app/LanguageMan.h"
#include "graphics/Canvas.h"
#include "graphics/FontImageLib.h"
#include "graphics/Screen.h"
#include "platform/Window.h"

namespace {

constexpr uint8_t kSpaceKey = 0x20;
constexpr uint8_t kEnterKey = 13;
// The list starts this far right of the anchor; the numbers take the first columns of a row.
constexpr int32_t kListGap = 20;
constexpr int32_t kNumberWidth = 15;
// Height of the desktop input method's rectangle when there is no font to measure a line.
constexpr int32_t kDefaultLineHeight = 16;

// Into the bin, so a handler may close a pane that is still on the stack.
void ClosePane(Pane* pane) {
    if (pane) pane->CloseOrDelete();
}

// Black frame, white inside; the inside (the frame's rectangle shrunk by 1) is returned.
Rect DrawBox(Canvas* canvas, Rect r) {
    canvas->SetColor(CandidatesPane::kFrameColor);
    canvas->FillRect(&r);
    Rect::Inflate(r, -1, -1);
    canvas->SetColor(CandidatesPane::kBackColor);
    canvas->FillRect(&r);
    return r;
}

}  // namespace

// ---- IMEPane ---------------------------------------------------------------------------------

IMEPane::IMEPane(const char16_t* languageName) {
    const Rect none{};
    // The host has no area of its own; it is registered so that events reach it.
    Register(&none, nullptr, nullptr, kLayer);
    SetInputFlags(InputClass::All, InputClass::Key);
    LanguageMan* language = LanguageMan::Instance();
    if (language && language->GetLanguage() == kLangNameLanguage) {
        langNamePane_ = new LangNamePane();
        Rect r;
        // The rectangle is only a start: SetName measures the text and moves the label to its
        // corner.
        langNamePane_->Register(&MakeRect(r, 50, 50, 50, 50), nullptr, nullptr, kLayer);
        langNamePane_->SetName(languageName);
    }
}

// Both panes were registered without a parent, so the host closes them itself. Either pointer may
// be null.
IMEPane::~IMEPane() {
    ClosePane(candidatesPane_);
    ClosePane(langNamePane_);
}

void IMEPane::SetCandidatePosition(int32_t y, int32_t x) {
    candidateY_ = y;
    candidateX_ = x;
    FontImageLib* fonts = FontImageLib::Instance();
    // The platform call takes x before y, the reverse of this method's order.
    platform::SetTextInputRect(x, y, 1, fonts ? fonts->GetLineHeight() : kDefaultLineHeight);
}

bool IMEPane::OnImeEvent(Event* event) {
    switch (event->kind) {
    case EventKind::ImeCandidates:
        if (candidatesPane_) return false;  // the open list, above this pane, takes it
        candidatesPane_ = new CandidatesPane(candidateY_, candidateX_);
        // The event that caused the list to open is passed on by hand, because the pane did not
        // exist when it was sent.
        candidatesPane_->OnImeEvent(event);
        return true;
    case EventKind::ImeCandidatesClosed:
        ClosePane(candidatesPane_);
        // Without this the next candidates event would be declined as if a list were still open.
        candidatesPane_ = nullptr;
        return true;
    default:
        return false;
    }
}

// ---- CandidatesPane --------------------------------------------------------------------------

CandidatesPane::CandidatesPane(int32_t y, int32_t x) : anchorY_(y), anchorX_(x) {
    const Rect at{y, x, y, x};
    Register(&at, nullptr, nullptr, IMEPane::kLayer);
}

void CandidatesPane::SetCandidates(const CandidateList& candidates, int32_t selection) {
    selection_ = selection;
    FontImageLib* fonts = FontImageLib::Instance();
    const int32_t lineHeight = fonts ? fonts->GetLineHeight() : 0;
    int32_t w = 0;
    int32_t h = 0;
    for (const std::u16string& text : candidates) {
        const int32_t width = fonts ? fonts->GetTextWidth(text.c_str(), static_cast<int32_t>(text.size())) : 0;
        // The extra 20 pixels hold the number column of 15 and leave 5 to spare.
        w = std::max(w, width + kListGap);
        h += lineHeight;
    }
    // The 4 pixels added each way make room for the frame and a pixel of padding on both sides.
    // With the anchor at x 100 and a widest text of 60, w is 80 and the list spans 120 to 204.
    Rect r{anchorY_, anchorX_ + kListGap, anchorY_ + h + 4, anchorX_ + w + kListGap + 4};
    const int32_t screenWidth = Screen::CurrentWidth();
    const int32_t screenHeight = Screen::CurrentHeight();
    // Mirrors the list to the anchor's other side. In the example above, a screen 200 wide shifts
    // it by -105 to 15 to 99, ending one pixel short of the anchor.
    if (r.right >= screenWidth) Rect::Offset(r, -(w + kListGap + 5), 0);
    if (r.top < 0) Rect::Offset(r, 0, -r.top);
    // Moves the list up by the excess and keeps its height: 590 to 642 on a screen 600 high
    // becomes 548 to 600.
    if (r.bottom >= screenHeight) {
        r.top -= r.bottom - screenHeight;
        r.bottom = screenHeight;
    }
    SetPosition(&r);
    // Skips the copy when the pane's own list is passed in, as GetCandidates returns it.
    if (&candidates != &candidates_) candidates_ = candidates;
}

bool CandidatesPane::OnImeEvent(Event* event) {
    if (event->kind != EventKind::ImeCandidates) return false;
    // An event without a list empties the pane but does not close it.
    SetCandidates(event->candidates ? *event->candidates : CandidateList{}, event->selection);
    return true;
}

bool CandidatesPane::OnKeyEvent(Event* event) {
    if (event->kind != EventKind::KeyDown) return false;
    if (event->key == kSpaceKey) {
        // The limit keeps the increment from overflowing a signed integer.
        if (selection_ < INT32_MAX) ++selection_;
    } else if (event->key == kEnterKey) {
        // The close goes through EventMan; closing the pane here would leave the host's pointer to
        // it set.
        if (EventMan* events = EventMan::Instance()) events->OnImeCandidateClose(event->time);
    }
    return false;
}

void CandidatesPane::Draw(int32_t top, int32_t left) {
    Canvas* canvas = Canvas::GetCurrent();
    if (!canvas) return;
    Rect r = GetRect();
    Rect::Offset(r, left, top);
    const Rect inside = DrawBox(canvas, r);
    FontImageLib* fonts = FontImageLib::Instance();
    if (!fonts) return;
    const int32_t lineHeight = fonts->GetLineHeight();
    const int32_t x = inside.left + 1;
    int32_t y = inside.top + 1;
    for (size_t i = 0; i < candidates_.size(); ++i) {
        if (static_cast<int32_t>(i) == selection_) {
            // Here y is still the top of the row. With y at 12 and lines of 16 the bar covers 11
            // to 29, one pixel beyond the row above and below.
            const Rect bar{y - 1, inside.left, y + lineHeight + 1, inside.right};
            canvas->SetColor(kBarColor);
            canvas->FillRect(&bar);
            canvas->SetColor(kBackColor);
        } else {
            canvas->SetColor(kFrameColor);
        }
        // Text is placed by the bottom of its line, so y advances before drawing; the new value is
        // also the top of the next row.
        y += lineHeight;
        char number[24];
        std::snprintf(number, sizeof number, "%zu", i + 1);
        // Filled with zeros, so the copied digits need no terminator of their own.
        char16_t wide[24] = {};
        for (size_t c = 0; number[c]; ++c) wide[c] = static_cast<char16_t>(number[c]);
        fonts->DrawText(wide, Point{y, x}, -1);
        const std::u16string& text = candidates_[i];
        fonts->DrawText(text.c_str(), Point{y, x + kNumberWidth}, static_cast<int32_t>(text.size()));
    }
}

// ---- LangNamePane ----------------------------------------------------------------------------

void LangNamePane::SetName(const char16_t* text) {
    size_t n = 0;
    for (; text && n < kNameLength && text[n]; ++n) name_[n] = text[n];
    name_[n] = 0;
    uint16_t cellWidth = 0;
    uint16_t cellHeight = 0;
    int32_t lineHeight = 0;
    int32_t textWidth = 0;
    if (FontImageLib* fonts = FontImageLib::Instance()) {
        fonts->GetCellSize(&cellWidth, &cellHeight);
        lineHeight = fonts->GetLineHeight();
        textWidth = fonts->GetTextWidth(name_, -1);
    }
    // A face without cells (missing) gives no width rather than a division by zero.
    const int32_t width = textWidth > 0 && cellWidth > 0 ? ((textWidth - 1) / cellWidth + 1) * cellWidth + 4 : 0;
    const int32_t screenHeight = Screen::CurrentHeight();
    const Rect r{screenHeight - lineHeight - 4, 0, screenHeight, width};
    SetPosition(&r);
}

bool LangNamePane::OnImeEvent(Event* event) {
    if (event->kind != EventKind::InputLanguage) return false;
    SetName(event->text);
    return true;
}

void LangNamePane::Draw(int32_t top, int32_t left) {
    Canvas* canvas = Canvas::GetCurrent();
    if (!canvas) return;
    Rect r = GetRect();
    Rect::Offset(r, left, top);
    const Rect inside = DrawBox(canvas, r);
    if (FontImageLib* fonts = FontImageLib::Instance()) {
        canvas->SetColor(CandidatesPane::kFrameColor);
        fonts->DrawText(name_, Point{inside.bottom - 1, inside.left + 1}, -1);
    }
}
