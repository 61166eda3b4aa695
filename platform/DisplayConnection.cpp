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

}  // namespace platform
