// Whether a window manager runs on the desktop of a window. Full screen is something a window
// asks the window manager for; with none running, nothing answers the request and the window
// keeps its size while the video library takes it for full screen.
#pragma once

namespace platform {

// True when the desktop of the SDL window has a window manager, or is not one that can run
// without (only an X display can). False for an X display without one.
bool DesktopHasWindowManager(void* sdlWindow);

}  // namespace platform
