// The client's start-up and main loop with a drawing of its own in place of the panes: four
// quadrants (red, green, blue, white) with a black frame around a yellow centre square. Prints
// "Drawn" once a frame has been shown, and the steps of start-up and shutdown.
#include <cstdio>

#include "client/ClientMain.h"
#include "app/StartupTrace.h"
#include "client/VexalApp.h"
#include "graphics/Canvas.h"
#include "ui/PaneMan.h"

namespace {

void PrintStep(const char* step) {
    std::printf("%s\n", step);
    std::fflush(stdout);
}

void Fill(Canvas& canvas, int left, int top, int right, int bottom, Color color) {
    Rect r;
    canvas.SetColor(color);
    canvas.FillRect(&MakeRect(r, left, top, right, bottom));
}

class DriverApp : public VexalApp {
public:
    using VexalApp::VexalApp;

    void Init(WindowSize size) override {
        VexalApp::Init(size);
        PaneMan::Instance()->SetLayerDrawer([this](Canvas& canvas) {
            // The frame drawn before this one has been presented.
            if (frames_++ == 1) PrintStep("Drawn");
            Fill(canvas, 0, 0, 400, 300, Color{255, 0, 0, 255});
            Fill(canvas, 400, 0, 800, 300, Color{0, 255, 0, 255});
            Fill(canvas, 0, 300, 400, 600, Color{0, 0, 255, 255});
            Fill(canvas, 400, 300, 800, 600, Color{255, 255, 255, 255});
            Fill(canvas, 300, 200, 500, 400, Color{0, 0, 0, 255});
            Fill(canvas, 350, 250, 450, 350, Color{255, 255, 0, 255});
        });
    }

private:
    int frames_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    StartupTrace::SetListener(PrintStep);
    return ClientMain<DriverApp>(argc, argv);
}
