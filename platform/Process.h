// Starting programs and opening web addresses, never through a shell and never by a search of
// PATH for the game's own programs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// posix_spawn of an absolute path (in the program's '\' or '/' form) with its arguments as an
// array (argv[0] is the program's name). False when it cannot be started (LastErrorCode()).
bool StartProcess(std::u16string_view absolutePath, const std::vector<std::u16string>& args);

// Hands an http, https or file address to the desktop's browser (xdg-open, as one argument).
// Other schemes are refused. False when it cannot be opened.
bool OpenAddress(std::u16string_view address);

// The value of an environment variable, or empty when it is not set.
std::string GetEnvironmentValue(const char* name);

}  // namespace platform
