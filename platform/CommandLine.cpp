/*
 * Builds one UTF-16 string from argv and keeps it for the whole process; the getter returns a
 * reference, so a later SetCommandLine changes what its holders see.
 */
#include "platform/CommandLine.h"

#include "platform/Text.h"

namespace platform {

namespace {
std::u16string g_commandLine;
}  // namespace

void SetCommandLine(int argc, char** argv) {
    std::u16string line;
    for (int k = 0; k < argc && argv && argv[k]; ++k) {
        const std::u16string arg = FromUtf8(argv[k]);
        if (k > 0) line.push_back(u' ');
        if (k == 0 && arg.find(u' ') != std::u16string::npos) line += u"\"" + arg + u"\"";
        else line += arg;
    }
    g_commandLine = std::move(line);
}

const std::u16string& GetCommandLine() { return g_commandLine; }

}  // namespace platform
