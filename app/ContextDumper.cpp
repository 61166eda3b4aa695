/*
 * Appends a walked stack to text the caller already holds. The constructor sets up the walker from
 * the CPU context and runs Dump, which asks it for one line at a time and has each written
 * straight into the caller's buffer.
 */
#include "app/ContextDumper.h"

#include <cstring>

#include "platform/FixedText.h"

using platform::FixedText;


uint32_t ContextDumper::FlagsOf(uint32_t mode) {
    switch (mode) {
    case 0: return StackWalker::kAddress;
    case 1: return StackWalker::kFunction | StackWalker::kSourceLine;
    default: return 63;
    }
}

ContextDumper::ContextDumper(char* out, size_t capacity, const char* separator, uint32_t mode,
                             const platform::CpuContext& context)
    : walker_(context, FlagsOf(mode)) {
    Dump(out, capacity, separator);
}

void ContextDumper::Dump(char* out, size_t capacity, const char* separator) {
    // Each line is written straight behind the text so far; a separator stays only when a
    // line follows it.
    size_t length = strnlen(out, capacity);
    // With no room for a character besides the terminator nothing is added; a buffer without a
    // terminator gives length equal to capacity and stops here too.
    if (length + 1 >= capacity) return;
    for (bool first = true;; first = false) {
        FixedText text(out + length, capacity - length);
        if (!first) text.Put(separator);
        const size_t lineStart = text.Length();
        const uint32_t more = first ? walker_.FirstFrame(out + length + lineStart, capacity - length - lineStart)
                                    : walker_.NextFrame(out + length + lineStart, capacity - length - lineStart);
        if (!more) {
            // Cuts off the separator written for a line that never came.
            out[length] = 0;
            return;
        }
        length += lineStart + strnlen(out + length + lineStart, capacity - length - lineStart);
        if (length + 1 >= capacity) return;
    }
}
