// Ending the process: the orderly quit on SIGINT and SIGTERM, and the final exit.
#pragma once

namespace platform {

// SIGINT and SIGTERM only set a lock-free flag that the main loop's wait polls
// (WaitForMessage), and wake that wait. The first one puts the default action back, so a second ends a client that
// no longer reaches its loop.
void InstallQuitSignals();
// True once either signal arrived; it stays set.
bool IsQuitSignalled();
// A descriptor (an eventfd) the signal handler also writes to, so that a wait watching it ends
// at once; -1 for none.
void SetQuitWakeFd(int fd);
// Flushes standard output and error and ends the process at once, without running static
// destructors or exit handlers: threads that may still run cannot touch freed statics.
[[noreturn]] void ExitProcess(int code);

}  // namespace platform
