#include "app/CommandLine.h"

namespace {

// Made before the entry point, like the other static objects of the program.
CommandLine g_commandLine;

}  // namespace

const CommandLine& CommandLine::Get() { return g_commandLine; }
