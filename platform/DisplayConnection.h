// The window system's connection behind an SDL window, for a wait that also watches descriptors
// of its own. Apart from the rest of the window code because the X headers it needs define words
// (None, Status, Bool) that clash with ordinary names.
#pragma once

namespace platform {

// The X connection's descriptor of the SDL window; -1 under any other video driver.
int DisplayConnectionFd(void* sdlWindow);
// The X library's connection of the SDL window (for DisplayHoldsEvents); null under any other
// video driver.
void* DisplayConnectionOf(void* sdlWindow);
// Sends the requests the X library holds back, then tells whether it holds events it has already
// read from the connection: these no longer make the descriptor readable. Reads nothing itself.
bool DisplayHoldsEvents(void* display);

}  // namespace platform
