// Linux has no process command line, but the client parses one as a single string, so it is
// built once from argv: the arguments joined by spaces, argv[0] in double quotes when it holds a
// space.
#pragma once

#include <string>

namespace platform {

void SetCommandLine(int argc, char** argv);
// The command line as one UTF-16 text (empty before SetCommandLine).
const std::u16string& GetCommandLine();

}  // namespace platform
