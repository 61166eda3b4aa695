/*
 * Builds the display stack for a test, takes it down again, and lets the test compare the window
 * with a frame. The reported format and the display count live in the platform layer, outside the
 * rig, so they are set before the rest is built and put back last. ReadBack and Widened both give
 * 32-bit pixels, so a 16-bit frame can be held against the window once Unscale has taken the
 * scaling away.
 */
#include "tests/support/DisplayRig.h"

#include <SDL.h>

#include <stdexcept>

#include "app/MainWindowProc.h"
#include "graphics/DirectX.h"
#include "graphics/Screen.h"
#include "platform/Window.h"

namespace testsupport {

DisplayRig::DisplayRig(const Options& options) {
    platform::SetReportedFormat(options.format);
    platform::SetListedDisplayCount(options.listedDisplays);
    if (!platform::RegisterWindowClass(MainWindowProc)) throw std::runtime_error("no video driver");
    directX_ = std::make_unique<DirectX>(options.displayIndex);
    directX_->Init();
    window_ = platform::MainWindow::Create(u"Morvai", 800, 600, options.accelerated);
    if (!window_) throw std::runtime_error("no main window");
    window_->Show();
    screen_ = std::make_unique<Screen>(800, 600, true);
    if (options.createSurfaces) screen_->CreateSurfaces();
}

DisplayRig::~DisplayRig() {
    // Reset by hand because members are destroyed only after this body, when the window and its
    // class would already be gone.
    screen_.reset();
    directX_.reset();
    delete window_;
    platform::UnregisterWindowClass();
    // The defaults of Options, so that one rig's choices do not reach the next test.
    platform::SetReportedFormat(platform::ReportedFormat::Rgb565);
    platform::SetListedDisplayCount(-1);
}

platform::DisplayDevice& DisplayRig::GetDevice() { return *directX_->GetDirectDraw(); }

void DisplayRig::Unscale() {
    auto* window = static_cast<SDL_Window*>(window_->NativeWindow());
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowSize(window, 800, 600);
}

std::vector<uint32_t> DisplayRig::ReadBack(int* width, int* height) {
    auto* renderer = static_cast<SDL_Renderer*>(window_->NativeRenderer());
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    // The whole output, borders included.
    int lw = 0;
    int lh = 0;
    SDL_RenderGetLogicalSize(renderer, &lw, &lh);
    // SDL reads back the current viewport, which a logical size narrows to the picture between the
    // borders. Clearing both makes it cover the w by h pixels allocated below.
    SDL_RenderSetLogicalSize(renderer, 0, 0);
    SDL_RenderSetViewport(renderer, nullptr);
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4);
    SDL_RenderSetLogicalSize(renderer, lw, lh);
    if (width) *width = w;
    if (height) *height = h;
    return pixels;
}

std::vector<uint32_t> Widened(const uint16_t* pixels, int pitch, int width, int height, bool rgb555) {
    std::vector<uint32_t> out(static_cast<size_t>(width) * static_cast<size_t>(height));
    platform::WidenFrame(pixels, pitch, out.data(), width, width, height,
                         rgb555 ? platform::FrameLayout::Rgb555 : platform::FrameLayout::Rgb565);
    return out;
}

}  // namespace testsupport
