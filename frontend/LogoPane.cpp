#include "frontend/LogoPane.h"

#include "graphics/Canvas.h"

DEFINE_CLASS_RECORD(LogoPane, Pane)

LogoPane::LogoPane(const char16_t* text) : text_(text ? text : u"") {
    Rect r;
    Register(&MakeRect(r, 0, 0, 800, 600), nullptr, nullptr, kLayer);
}

void LogoPane::Draw(int32_t top, int32_t left) {
    Canvas* canvas = Canvas::GetCurrent();
    if (!canvas) return;
    Rect r = GetRect();
    Rect::Offset(r, left, top);
    canvas->SetDrawMode(0);
    canvas->SetColor(Color{0, 0, 0, 255});
    canvas->FillRect(&r);
}
