// The client's display on the headless video driver: the window class with the client's window
// procedure, the display device, the main window and the screen, made in the client's order.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/PixelMode.h"
#include "platform/Display.h"

class DirectX;
class Screen;
namespace platform {
class MainWindow;
}

namespace testsupport {

class DisplayRig {
public:
    struct Options {
        platform::ReportedFormat format = platform::ReportedFormat::Rgb565;
        uint32_t displayIndex = 0;
        // -1: the displays the driver has.
        int listedDisplays = -1;
        bool createSurfaces = true;
        bool accelerated = false;
    };

    DisplayRig() : DisplayRig(Options{}) {}
    explicit DisplayRig(const Options& options);
    ~DisplayRig();
    DisplayRig(const DisplayRig&) = delete;
    DisplayRig& operator=(const DisplayRig&) = delete;

    Screen& GetScreen() { return *screen_; }
    DirectX& GetDirectX() { return *directX_; }
    platform::MainWindow& GetWindow() { return *window_; }
    platform::DisplayDevice& GetDevice();

    // Takes the window out of full screen at the frame's size, so that what it shows is the
    // frame pixel for pixel.
    void Unscale();
    // What the window shows, as 0xAARRGGBB, in rows of the window's width.
    std::vector<uint32_t> ReadBack(int* width = nullptr, int* height = nullptr);

private:
    PixelModeScope mode_{PixelMode::Unknown};
    std::unique_ptr<DirectX> directX_;
    platform::MainWindow* window_ = nullptr;
    std::unique_ptr<Screen> screen_;
};

// The frame as the window should show it: every pixel widened from its layout.
std::vector<uint32_t> Widened(const uint16_t* pixels, int pitch, int width, int height, bool rgb555);

}  // namespace testsupport
