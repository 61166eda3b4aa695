// The main window's procedure: turns the window's messages into calls on the services.
#pragma once

#include <cstdint>

namespace platform {
struct WindowMessage;
}

intptr_t MainWindowProc(platform::WindowMessage& message);
