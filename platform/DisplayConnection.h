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
// Whether the X library holds events it has already read from the connection: these no longer
// make the descriptor readable. Reads and sends nothing.
bool DisplayHoldsEvents(void* display);
// A mark that changes with every request made on the connection (0 without one): unchanged
// since a pump, nothing has been asked of the server (so nothing waits to be sent, and no reply
// wait has read events) since.
unsigned long DisplayRequestMark(void* display);
// Where the pointer is, in the SDL window's own coordinates (before any logical scaling): its
// place on the screen, asked of the window system, against the window's place as SDL has it;
// false when it is not over the window. Warps are seen at once, unlike SDL's cached global
// position, which follows device motion only.
bool PointerInWindow(void* sdlWindow, int* x, int* y);

}  // namespace platform
