#include "platform/VideoDriver.h"

#include <SDL.h>
#include <strings.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/File.h"

namespace platform {

namespace {

bool IsHeadlessName(const char* name) {
    return name && (strcasecmp(name, "dummy") == 0 || strcasecmp(name, "offscreen") == 0);
}

}  // namespace

bool AcquireVideo() {
    // The program quits through its own signal handlers and its own close handling: SDL must
    // neither catch SIGINT/SIGTERM nor turn the last window's closing into a quit.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The software renderer's window surface goes straight to the X server (shared memory where
    // it has it). SDL would otherwise back each window's surface with a texture of an OpenGL
    // renderer: on a machine without a graphics processor that starts a software GL stack per
    // window (a few hundred milliseconds and some 35 MB), and every frame is uploaded to it and
    // drawn once more before it reaches the server.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The reason goes to standard error: the error code alone cannot tell a display that refused
    // the connection from one that was never there.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no display: %s\n", SDL_GetError());
        SetLastErrorCode(ENODEV);
        return false;
    }
    // With no display SDL falls back to a driver that shows nothing; a client nobody can see
    // is no use unless such a driver was asked for (tests).
    if (IsHeadlessName(SDL_GetCurrentVideoDriver()) && !IsHeadlessName(std::getenv("SDL_VIDEODRIVER"))) {
        std::fprintf(stderr, "no display: only the %s video driver started\n", SDL_GetCurrentVideoDriver());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SetLastErrorCode(ENODEV);
        return false;
    }
    return true;
}

void ReleaseVideo() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

bool IsHeadlessVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return IsHeadlessName(SDL_GetCurrentVideoDriver());
    return IsHeadlessName(std::getenv("SDL_VIDEODRIVER"));
}

bool IsMainThread() { return syscall(SYS_gettid) == getpid(); }

}  // namespace platform
