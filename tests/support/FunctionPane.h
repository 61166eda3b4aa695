// A full-screen pane that draws through a function: test programs draw their pictures with it
// above the front end's panes.
#pragma once

#include <functional>
#include <utility>

#include "app/Geometry.h"
#include "graphics/Canvas.h"
#include "ui/Pane.h"

namespace testsupport {

class FunctionPane : public Pane {
public:
    explicit FunctionPane(std::function<void(Canvas&)> draw, int32_t layer = 3) : draw_(std::move(draw)) {
        Rect r;
        Register(&MakeRect(r, 0, 0, 800, 600), nullptr, nullptr, layer);
    }

    void Draw(int32_t, int32_t) override {
        if (Canvas* canvas = Canvas::GetCurrent()) draw_(*canvas);
    }

private:
    std::function<void(Canvas&)> draw_;
};

}  // namespace testsupport
