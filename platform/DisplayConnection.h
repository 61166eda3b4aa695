// The descriptor of the window system's connection behind an SDL window, for a wait that also
// watches descriptors of its own. Apart from the rest of the window code because the X headers
// it needs define words (None, Status, Bool) that clash with ordinary names.
#pragma once

namespace platform {

// The X connection's descriptor of the SDL window; -1 under any other video driver.
int DisplayConnectionFd(void* sdlWindow);

}  // namespace platform
