// The client's start-up and main loop with a recording pane above the front end: a dark blue
// rectangle (left 100, top 50, right 700, bottom 550) that prints the mouse events it receives
// in its own coordinates. Prints "ready" after start-up, "drawn" at its first frame, and
// "shown" once a frame drawn after a click has been presented.
#include <cstdio>

#include "app/Event.h"
#include "app/PaneManLink.h"
#include "client/ClientMain.h"
#include "tests/drivers/DriverApp.h"
#include "tests/drivers/Panel.h"

namespace {

void Print(const char* text, int y = -1, int x = -1) {
    if (y < 0) {
        std::printf("%s\n", text);
    } else {
        std::printf("%s %d,%d\n", text, y, x);
    }
    std::fflush(stdout);
}

class RecordingPane : public Panel {
public:
    RecordingPane() : Panel(Rect{50, 100, 550, 700}, Color{0, 0, 128, 255}) {}

    void Draw(int32_t top, int32_t left) override {
        if (frames_++ == 0) Print("drawn");
        // The frame drawn before the second one after the click has been presented.
        if (clicked_ > 0 && ++clicked_ == 3) Print("shown");
        // An unchanged screen is not drawn again: ask for the frames until the one that tells.
        if (clicked_ > 0 && clicked_ < 3) PaneManLink::RequestFrame();
        Panel::Draw(top, left);
    }

    bool OnMouseEvent(Event* event) override {
        if (event->kind == EventKind::MouseMove) Print("move", event->y, event->x);
        if (event->kind == EventKind::LeftButtonDown) {
            Print("click", event->y, event->x);
            if (clicked_ == 0) clicked_ = 1;
        }
        return true;
    }

private:
    int frames_ = 0;
    int clicked_ = 0;
};

using DriverApp = driver::AppWith<RecordingPane>;

}  // namespace

int main(int argc, char** argv) { return ClientMain<DriverApp>(argc, argv); }
