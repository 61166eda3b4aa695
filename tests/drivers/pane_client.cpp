// The client's start-up and main loop with a recording pane above the front end: a dark blue
// rectangle (left 100, top 50, right 700, bottom 550) that prints the mouse events it receives
// in its own coordinates. Prints "ready" after start-up, "drawn" at its first frame, and
// "shown" once a frame drawn after a click has been presented.
#include <cstdio>
#include <memory>

#include "app/Event.h"
#include "client/ClientMain.h"
#include "client/VexalApp.h"
#include "graphics/Canvas.h"
#include "ui/Pane.h"

namespace {

void Print(const char* text, int y = -1, int x = -1) {
    if (y < 0) {
        std::printf("%s\n", text);
    } else {
        std::printf("%s %d,%d\n", text, y, x);
    }
    std::fflush(stdout);
}

class RecordingPane : public Pane {
public:
    static constexpr int32_t kLayer = 3;

    RecordingPane() {
        Rect r;
        Register(&MakeRect(r, 100, 50, 700, 550), nullptr, nullptr, kLayer);
    }

    void Draw(int32_t top, int32_t left) override {
        if (frames_++ == 0) Print("drawn");
        // The frame drawn before the second one after the click has been presented.
        if (clicked_ > 0 && ++clicked_ == 3) Print("shown");
        Canvas* canvas = Canvas::GetCurrent();
        Rect r = GetRect();
        Rect::Offset(r, left, top);
        canvas->SetColor(Color{0, 0, 128, 255});
        canvas->FillRect(&r);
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

class DriverApp : public VexalApp {
public:
    using VexalApp::VexalApp;

    void Init(WindowSize size) override {
        VexalApp::Init(size);
        pane_ = std::make_unique<RecordingPane>();
        Print("ready");
    }

    void Shutdown() override {
        pane_.reset();
        VexalApp::Shutdown();
    }

private:
    std::unique_ptr<RecordingPane> pane_;
};

}  // namespace

int main(int argc, char** argv) { return ClientMain<DriverApp>(argc, argv); }
