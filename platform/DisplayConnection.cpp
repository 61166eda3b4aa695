#include "platform/DisplayConnection.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace platform {

void* DisplayConnectionOf(void* sdlWindow) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!sdlWindow) return nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdlWindow), &info)) return nullptr;
    if (info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
#else
    (void)sdlWindow;
    return nullptr;
#endif
}

int DisplayConnectionFd(void* sdlWindow) {
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = static_cast<Display*>(DisplayConnectionOf(sdlWindow));
    return display ? ConnectionNumber(display) : -1;
#else
    (void)sdlWindow;
    return -1;
#endif
}

bool DisplayHoldsEvents(void* display) {
#if defined(SDL_VIDEO_DRIVER_X11)
    return display && QLength(static_cast<Display*>(display)) > 0;
#else
    (void)display;
    return false;
#endif
}

unsigned long DisplayRequestMark(void* display) {
#if defined(SDL_VIDEO_DRIVER_X11)
    return display ? NextRequest(static_cast<Display*>(display)) : 0;
#else
    (void)display;
    return 0;
#endif
}

bool PointerInWindow(void* sdlWindow, int* x, int* y) {
    auto* window = static_cast<SDL_Window*>(sdlWindow);
    if (!window) return false;
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    int globalX = 0, globalY = 0, left = 0, top = 0;
    bool known = false;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        ::Window root = 0, child = 0;
        int windowX = 0, windowY = 0;
        unsigned int mask = 0;
        // False when the pointer is on another screen.
        if (!XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &globalX, &globalY, &windowX,
                           &windowY, &mask))
            return false;
        known = true;
    }
#endif
    if (!known) {
        // Elsewhere SDL's own idea of the pointer stands in, which is worth something only while
        // SDL follows the pointer over this window (a driver with no pointer has it nowhere).
        if (SDL_GetMouseFocus() != window) return false;
        SDL_GetGlobalMouseState(&globalX, &globalY);
    }
    // Against the place SDL gives the window, which its size and scaling go with, rather than
    // the one the X server has reached: a move SDL stopped waiting for may still be on its way.
    SDL_GetWindowPosition(window, &left, &top);
    *x = globalX - left;
    *y = globalY - top;
    return *x >= 0 && *y >= 0 && *x < width && *y < height;
}

}  // namespace platform
