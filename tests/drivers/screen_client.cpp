// The client's start-up and main loop with a drawing pane of its own above the front end: four
// quadrants (red, green, blue, white) with a black frame around a yellow centre square. Prints
// "Drawn" once a frame has been shown, and the steps of start-up and shutdown.
#include "app/PaneManLink.h"
#include "app/StartupTrace.h"
#include "client/ClientMain.h"
#include "graphics/Canvas.h"
#include "tests/drivers/DriverApp.h"
#include "tests/drivers/Panel.h"
#include "ui/core/Cursor.h"

namespace {

using driver::PrintStep;

void Fill(Canvas& canvas, int left, int top, int right, int bottom, Color color) {
    Rect r;
    canvas.SetColor(color);
    canvas.FillRect(&MakeRect(r, left, top, right, bottom));
}

// Above the front end's panes; the pointer is hidden so that the picture is the drawing alone.
class DrawingPane : public Panel {
public:
    DrawingPane() : Panel(Rect{0, 0, 600, 800}) {}

    void Draw(int32_t, int32_t) override {
        Canvas& canvas = *Canvas::GetCurrent();
        // The frame drawn before this one has been presented.
        if (frames_++ == 1) PrintStep("Drawn");
        // An unchanged screen is not drawn again: ask for the frame that tells.
        if (frames_ == 1) PaneManLink::RequestFrame();
        Fill(canvas, 0, 0, 400, 300, Color{255, 0, 0, 255});
        Fill(canvas, 400, 0, 800, 300, Color{0, 255, 0, 255});
        Fill(canvas, 0, 300, 400, 600, Color{0, 0, 255, 255});
        Fill(canvas, 400, 300, 800, 600, Color{255, 255, 255, 255});
        Fill(canvas, 300, 200, 500, 400, Color{0, 0, 0, 255});
        Fill(canvas, 350, 250, 450, 350, Color{255, 255, 0, 255});
    }

private:
    int frames_ = 0;
};

class DriverApp : public driver::AppWith<DrawingPane, false> {
public:
    using AppWith::AppWith;

protected:
    std::unique_ptr<DrawingPane> Make() override {
        if (Cursor* cursor = Cursor::Instance()) cursor->Show(false);
        return AppWith::Make();
    }
};

}  // namespace

int main(int argc, char** argv) {
    StartupTrace::SetListener(PrintStep);
    return ClientMain<DriverApp>(argc, argv);
}
