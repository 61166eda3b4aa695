// The screen: the frame the panes draw into and its presentation in the main window.
#pragma once

#include "app/LObject.h"
#include "app/Singleton.h"

class Screen : public Singleton<Screen>, public LObject {
public:
    DECLARE_CLASS_RECORD()

    Screen(int width, int height, bool fullScreen) : width_(width), height_(height), fullScreen_(fullScreen) {}

    // Made once the main window is shown.
    void CreateSurfaces() { ready_ = true; }
    bool IsReady() const { return ready_; }
    void Present() {}
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    bool IsFullScreen() const { return fullScreen_; }

private:
    int width_;
    int height_;
    bool fullScreen_;
    bool ready_ = false;
};
