/*
 * Draws a button as a bare caption, coloured by its look, with a one-pixel line under it.
 */
#include "script/UndTextButtonControlPane.h"

#include "graphics/Canvas.h"

DEFINE_CLASS_RECORD(UndTextButtonControlPane, ButtonControlPane)

UndTextButtonControlPane::~UndTextButtonControlPane() = default;

void UndTextButtonControlPane::Draw(int32_t top, int32_t left) {
    Canvas* canvas = Canvas::GetCurrent();
    // Indexed by LookOf, so the order must stay normal, hover, pressed, disabled.
    static constexpr Color kColors[] = {kNormal, kTextHover, kTextPressed, kTextDisabled};
    Rect underline;
    if (!canvas || !DrawCaption(top, left, kColors[LookOf(0)], &underline)) return;
    // The caption's colour stays set for its underline.
    underline.top = underline.bottom - 1;
    canvas->FillRect(&underline);
    ButtonControlPane::FinishDraw();
    ControlPane::FinishDraw();
}
