// The whole stack of a thread as report text: each frame's line, with a separator between
// lines. Mode 0 gives addresses only, mode 1 function and source line, mode 2 everything.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/StackWalker.h"

class ContextDumper {
public:
    // Walks the fault's stack and writes it at the end of the text in out.
    ContextDumper(char* out, size_t capacity, const char* separator, uint32_t mode,
                  const platform::CpuContext& context);
    virtual ~ContextDumper() = default;

    static uint32_t FlagsOf(uint32_t mode);
    // Writes the walk again.
    void Dump(char* out, size_t capacity, const char* separator);

private:
    // Held by value: the dumper lives in a fault handler, which must not allocate.
    StackWalker walker_;
};
