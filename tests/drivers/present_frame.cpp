// The display layer alone on an X server: the main window covering the screen with the chosen
// renderer (software, or the accelerated one with --accelerated), one frame of seeded random
// 5-6-5 pixels presented. Prints "Drawn" once the frame has been shown, keeps the window up
// (showing the frame again whenever the window asks for it) for at most 30 s or until killed.
// With --wait it checks the main loop's wait instead (see CheckWait) and prints its result.
#include <SDL.h>

#include <atomic>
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

void Drain() {
    platform::WindowMessage message;
    while (platform::PeekMessage(message)) platform::ReleaseMessage(message);
}

// The wait may leave SDL's pump out right after one; an event SDL holds without a byte on the X
// connection (here one the program pushes itself) must still end the next wait, even one that
// may not wait at all. Prints "taken N of M".
int CheckWait(platform::MainWindow& window) {
    std::atomic<bool> quit{false};
    const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < settle) {
        platform::WaitForMessage(20, quit);
        Drain();
    }
    constexpr int kTries = 50;
    int taken = 0;
    for (int i = 0; i < kTries; ++i) {
        Drain();
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_EXPOSED;
        event.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(window.NativeWindow()));
        SDL_PushEvent(&event);
        if (platform::WaitForMessage(0, quit) == platform::WaitResult::Message) ++taken;
    }
    Drain();
    std::printf("taken %d of %d\n", taken, kTries);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool accelerated = argc > 1 && std::strcmp(argv[1], "--accelerated") == 0;
    const bool wait = argc > 1 && std::strcmp(argv[1], "--wait") == 0;
    if (!platform::RegisterWindowClass(Procedure)) return 2;
    if (wait) {
        std::unique_ptr<platform::MainWindow> window(platform::MainWindow::Create(u"wait", 320, 240, false));
        if (!window) return 3;
        window->Show();
        const int result = CheckWait(*window);
        window.reset();
        platform::UnregisterWindowClass();
        return result;
    }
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
