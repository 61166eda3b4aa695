// A call stack as text, one frame per call: the lines of the crash reports. The flags choose
// the parts of each line: address (1), argument words (2), module (4), function (8), source
// line (16) and the frame's stack bytes (32).
//
// Addresses are "SSSS:OOOOOOOO": the code segment and the program counter's offset from the
// start of its module, which stays the same from run to run whatever address the module was
// loaded at. Stack memory is read so that an unreadable address ends the walk instead of
// faulting.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/FaultSignals.h"
#include "platform/StackTrace.h"

class StackWalker {
public:
    enum : uint32_t {
        kAddress = 1,
        kArguments = 2,
        kModule = 4,
        kFunction = 8,
        kSourceLine = 16,
        kStackBytes = 32,
    };
    static constexpr int kMaxFrames = 256;
    // Bytes dumped for the first frame, which has no frame before it.
    static constexpr uintptr_t kFirstFrameBytes = 1024;

    // The calling thread, from the caller of the constructor on. Names come from the debug
    // information when there is any.
    explicit StackWalker(uint32_t flags);
    // A fault's thread, from its faulting instruction on, inside the fault handler: nothing is
    // allocated, names are the modules' exported ones and there are no source lines.
    StackWalker(const platform::CpuContext& context, uint32_t flags);

    // Each writes one frame's line into out (NUL-terminated, cut at capacity) and returns 1, or
    // returns 0 with out empty at the end of the stack or when the frame cannot be read.
    uint32_t FirstFrame(char* out, size_t capacity);
    uint32_t NextFrame(char* out, size_t capacity);

private:
    uint32_t WriteFrame(char* out, size_t capacity);

    uint32_t flags_;
    bool inHandler_;
    uint16_t codeSegment_;
    int count_ = 0;
    int next_ = 0;
    uintptr_t previousCfa_ = 0;
    platform::StackFrame frames_[kMaxFrames];
};
