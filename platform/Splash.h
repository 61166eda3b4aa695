// The start-up splash: a small centred window reading "Initializing Client..." while the
// client starts. Skipped quietly where no display can show it.
#pragma once

namespace platform {

class Splash {
public:
    // Null when no window can be shown (no display, or a headless video driver).
    static Splash* Show();
    ~Splash();
    Splash(const Splash&) = delete;
    Splash& operator=(const Splash&) = delete;

private:
    Splash() = default;
    void Draw();

    void* window_ = nullptr;
    void* renderer_ = nullptr;
};

}  // namespace platform
