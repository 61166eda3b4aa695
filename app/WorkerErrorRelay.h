// Carries an Error that escaped a worker thread to the main thread, which alone may show
// message boxes: the worker posts the text as a window message, the main window's procedure
// shows it in the "Error" box and asks the application to quit.
#pragma once

#include <cstdint>

#include "platform/Window.h"

constexpr uint32_t WM_WORKER_ERROR = platform::WM_USER + 0x100;

// Routes the errors of every worker through the main window from now on.
void InstallWorkerErrorRelay();
// Back to the fallback (standard error and a quit request), once the window is gone.
void RemoveWorkerErrorRelay();
// The procedure's handling of WM_WORKER_ERROR.
void ShowWorkerError(platform::WindowMessage& message);
