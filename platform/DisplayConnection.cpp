#include "platform/DisplayConnection.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace platform {

int DisplayConnectionFd(void* sdlWindow) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!sdlWindow) return -1;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdlWindow), &info)) return -1;
    if (info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return -1;
    return ConnectionNumber(info.info.x11.display);
#else
    (void)sdlWindow;
    return -1;
#endif
}

}  // namespace platform
