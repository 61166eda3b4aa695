// A driver's pane of its own above the front end: a filled rectangle at a screen place, in the
// layer above the front end's panes, whose controls (when it has any) are its children.
#pragma once

#include <initializer_list>

#include "graphics/Canvas.h"
#include "ui/controls/ControlPane.h"

class Panel : public Pane {
public:
    static constexpr int32_t kLayer = 3;
    // Where the drivers put their stand-in for a dialog, and its colour.
    static constexpr Rect kDialogArea{100, 100, 500, 700};
    static constexpr Color kDialogColor{30, 30, 40, 255};

    explicit Panel(Rect screen = kDialogArea, Color color = kDialogColor) : color_(color) {
        Register(&screen, nullptr, nullptr, kLayer);
    }

    void Draw(int32_t top, int32_t left) override {
        Canvas* canvas = Canvas::GetCurrent();
        Rect r = GetRect();
        Rect::Offset(r, left, top);
        canvas->SetColor(color_);
        canvas->FillRect(&r);
    }

protected:
    // Each at its parent rect, in the panel's layer.
    void Adopt(std::initializer_list<ControlPane*> controls) {
        for (ControlPane* control : controls) {
            Rect at;
            control->GetParentRect(&at);
            control->Register(&at, nullptr, this, kLayer);
        }
    }

private:
    Color color_;
};
