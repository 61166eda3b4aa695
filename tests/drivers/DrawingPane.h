// For hand-run drivers that draw without panes of their own: a pane over the whole screen in the
// lowest layer that hands the current canvas to a drawing function on every frame.
#pragma once

#include <functional>
#include <utility>

#include "graphics/Canvas.h"
#include "graphics/Screen.h"
#include "ui/core/Pane.h"

class DrawingPane : public Pane {
public:
    explicit DrawingPane(std::function<void(Canvas&)> draw) : draw_(std::move(draw)) {
        Rect r;
        Register(&MakeRect(r, 0, 0, Screen::CurrentWidth(), Screen::CurrentHeight()), nullptr, nullptr, 0);
    }
    void Draw(int32_t, int32_t) override {
        if (Canvas* canvas = Canvas::GetCurrent()) draw_(*canvas);
    }

private:
    std::function<void(Canvas&)> draw_;
};
