// Ending the process: the orderly quit on SIGINT and SIGTERM, and the final exit.
#pragma once

namespace platform {

// SIGINT and SIGTERM call the handler on whatever thread takes the signal; it must be
// async-signal-safe.
void InstallQuitSignals(void (*handler)());
// Flushes standard output and error and ends the process at once, without running static
// destructors or exit handlers: threads that may still run cannot touch freed statics.
[[noreturn]] void ExitProcess(int code);

}  // namespace platform
