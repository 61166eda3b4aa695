#include "platform/DesktopWindowManager.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace platform {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// A window named by a stale property may be gone: the X error that asking it raises is no
// failure of the program.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// The window a window's _NET_SUPPORTING_WM_CHECK names; 0 when it names none.
::Window CheckWindowOf(Display* display, ::Window window, Atom check) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    ::Window named = 0;
    if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data)
        named = *reinterpret_cast<::Window*>(data);
    if (data) XFree(data);
    return named;
}

}  // namespace
#endif

bool DesktopHasWindowManager(void* sdlWindow) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!sdlWindow || !SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdlWindow), &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return true;
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    // A running manager names a window of its own on the root window, and that window names
    // itself; a manager that has gone leaves the root's property behind.
    XSync(display, False);
    auto* previous = XSetErrorHandler(IgnoreError);
    const ::Window named = CheckWindowOf(display, DefaultRootWindow(display), check);
    const bool running = named != 0 && CheckWindowOf(display, named, check) == named;
    XSync(display, False);
    XSetErrorHandler(previous);
    return running;
#else
    (void)sdlWindow;
    return true;
#endif
}

}  // namespace platform
