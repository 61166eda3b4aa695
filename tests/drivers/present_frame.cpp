// The display layer alone on an X server: the main window covering the screen with the chosen
// renderer (software, or the accelerated one with --accelerated), one frame of seeded random
// 5-6-5 pixels presented. Prints "Drawn" once the frame has been shown, keeps the window up
// (showing the frame again whenever the window asks for it) for at most 30 s or until killed.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "platform/Display.h"
#include "platform/Window.h"

namespace {

intptr_t Procedure(platform::WindowMessage& message) { return platform::DefaultWindowProcedure(message); }

}  // namespace

int main(int argc, char** argv) {
    const bool accelerated = argc > 1 && std::strcmp(argv[1], "--accelerated") == 0;
    if (!platform::RegisterWindowClass(Procedure)) return 2;
    int32_t result = 0;
    auto device = platform::DisplayDevice::Create(-1, &result);
    std::unique_ptr<platform::MainWindow> window(platform::MainWindow::Create(u"present", 800, 600, accelerated));
    if (!device || !window) return 3;
    window->Show();
    device->Acquire(*window);
    auto presenter = platform::Presenter::Create(*window, &result);
    if (!presenter) return 4;
    // The same seed as the test that reads the picture back.
    std::mt19937 random(34);
    std::vector<uint16_t> frame(800 * 600);
    for (uint16_t& pixel : frame) pixel = static_cast<uint16_t>(random());

    std::atomic<bool> quit{false};
    bool told = false;
    const auto start = std::chrono::steady_clock::now();
    auto shown = start;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
        platform::WaitForMessage(16, quit);
        platform::WindowMessage message;
        while (platform::PeekMessage(message)) platform::DispatchMessage(message);
        if (presenter->NeedsFrame()) {
            presenter->Present(frame.data(), 800, 800, 600, platform::FrameLayout::Rgb565);
            shown = std::chrono::steady_clock::now();
        }
        // Drawn once the window has settled for a moment after its last frame.
        if (!told && std::chrono::steady_clock::now() - shown > std::chrono::milliseconds(300)) {
            std::printf("Drawn\n");
            std::fflush(stdout);
            told = true;
        }
    }
    presenter.reset();
    device->Release(*window);
    window.reset();
    device.reset();
    platform::UnregisterWindowClass();
    return 0;
}
