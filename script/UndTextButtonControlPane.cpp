#include "script/UndTextButtonControlPane.h"

#include "graphics/Canvas.h"
#include "graphics/FontImageLib.h"

DEFINE_CLASS_RECORD(UndTextButtonControlPane, ButtonControlPane)

namespace {
constexpr int16_t kMaxDrawn = 1024;
}  // namespace

UndTextButtonControlPane::~UndTextButtonControlPane() = default;

void UndTextButtonControlPane::Draw(int32_t top, int32_t left) {
    Canvas* canvas = Canvas::GetCurrent();
    FontImageLib* fonts = FontImageLib::Instance();
    if (!canvas || !fonts) return;
    static constexpr Color kColors[] = {kNormal, kTextHover, kTextPressed, kTextDisabled};
    canvas->SetColor(kColors[LookOf(0)]);
    // Far more than a screen's width of caption: what lies beyond could never be seen.
    char16_t text[kMaxDrawn + 1] = {};
    GetText(text, kMaxDrawn);
    Rect box = GetRect();
    Rect::Offset(box, left, top);
    const int32_t lineHeight = fonts->GetLineHeight();
    const int32_t textWidth = fonts->GetTextWidth(text, -1);
    box.top = (box.top + box.bottom) / 2 - lineHeight / 2;
    box.bottom = box.top + lineHeight;
    box.left = (box.left + box.right) / 2 - textWidth / 2;
    box.right = box.left + textWidth;
    fonts->DrawText(text, Point{box.bottom, box.left}, -1);
    Rect underline = box;
    underline.top = box.bottom - 1;
    canvas->FillRect(&underline);
    ButtonControlPane::FinishDraw();
    ControlPane::FinishDraw();
}
