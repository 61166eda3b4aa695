/*
 * Captures the call stack once, in the constructor, and then writes it out as text one frame per
 * call. FirstFrame rewinds and NextFrame goes on from there; both end in WriteFrame, which returns
 * 0 when there is no further frame to show. The flags choose which parts of a frame are written. A
 * walker made from a CPU context counts as running inside a handler, and so avoids the debug
 * lookups and the strings that allocate.
 */
#include "app/StackWalker.h"

#include <string>

#include "platform/FixedText.h"


using platform::FixedText;

namespace {

constexpr int kLineSearch = 100;

// A null path gives an empty name, and a path without a slash is returned whole.
std::string_view BaseName(const char* path) {
    std::string_view p(path ? path : "");
    const size_t slash = p.rfind('/');
    return slash == std::string_view::npos ? p : p.substr(slash + 1);
}

void PutOffset(FixedText& text, uintptr_t offset) {
    if (offset) text.Put("()+").Dec(static_cast<int64_t>(offset)).Put(" byte(s)");
}

void PutFunction(FixedText& text, std::string_view name, uintptr_t offset) {
    text.Put(' ').PutAscii(name);
    PutOffset(text, offset);
}

// Sixteen bytes as hexadecimal and as characters, a wider gap after the eighth.
void PutRow(FixedText& text, const uint8_t* row, uintptr_t distance) {
    text.Put("\t-").Hex(distance, 4).Put(':');
    for (int i = 0; i < 16; ++i) {
        if (i == 8) text.Put("  ");
        text.Put(' ').Hex(row[i], 2);
    }
    text.Put('\t');
    for (int i = 0; i < 16; ++i) {
        if (i == 8) text.Put("  ");
        text.Put(row[i] >= 0x20 && row[i] < 0x7F ? char(row[i]) : '.');
    }
    text.Put('\n');
}

}  // namespace

// Kept out of line so that the constructor has a stack frame of its own at the moment of capture.
__attribute__((noinline)) StackWalker::StackWalker(uint32_t flags)
    : flags_(flags), inHandler_(false), codeSegment_(platform::CurrentCodeSegment()) {
    count_ = platform::CaptureStack(frames_, kMaxFrames, 1);
}

// Walks from the given registers instead of its own stack, so the frames are those of the
// interrupted code.
StackWalker::StackWalker(const platform::CpuContext& context, uint32_t flags)
    : flags_(flags), inHandler_(true), codeSegment_(context.cs) {
    count_ = platform::CaptureStackFrom(context.rip, context.rsp, frames_, kMaxFrames);
}

uint32_t StackWalker::FirstFrame(char* out, size_t capacity) {
    next_ = 0;
    // There is no earlier frame to measure from, so the first dump is given a fixed span of
    // kFirstFrameBytes.
    previousCfa_ = count_ > 0 ? frames_[0].cfa - kFirstFrameBytes : 0;
    return WriteFrame(out, capacity);
}

uint32_t StackWalker::NextFrame(char* out, size_t capacity) { return WriteFrame(out, capacity); }

uint32_t StackWalker::WriteFrame(char* out, size_t capacity) {
    FixedText text(out, capacity);
    if (next_ >= count_) return 0;
    const platform::StackFrame frame = frames_[next_++];
    if (frame.cfa == 0) return 0;

    platform::ModuleAddress module;
    const bool inModule = platform::LookupModule(frame.pc, module);
    if (flags_ & kAddress) {
        // Inside a module the offset from its base is shown, which stays the same wherever the
        // module is loaded.
        text.Hex(codeSegment_, 4).Put(':').Hex(inModule ? frame.pc - module.base : frame.pc, 8);
    }
    if (flags_ & kArguments) {
        uint64_t words[4];
        // An unreadable stack drops the text written so far and ends the walk, so no half-written
        // frame is returned.
        if (!platform::ReadOwnMemory(frame.cfa, words, sizeof words)) {
            text.Truncate(0);
            return 0;
        }
        text.Put(" (");
        for (int i = 0; i < 4; ++i) text.Put(i ? " 0x" : "0x").Hex(words[i], 16);
        text.Put(')');
    }
    if (flags_ & kModule) {
        text.Put(' ');
        if (inModule) {
            text.PutAscii(BaseName(module.path));
        } else {
            text.Put("<UNKNOWN>");
        }
    }
    if (flags_ & kFunction) {
        std::string name;
        uintptr_t offset = 0;
        // Debug information is preferred; the module's symbol is the fallback, and the only source
        // in a handler.
        if (!inHandler_ && platform::DebugFunctionName(frame.pc, name, offset)) {
            PutFunction(text, name, offset);
        } else if (inModule && module.symbol) {
            // The handler may not allocate: only the common forms of names are turned back into
            // source form there.
            if (inHandler_) {
                text.Put(' ');
                platform::PutBareFunctionName(text, module.symbol);
                PutOffset(text, frame.pc - module.symbolAddress);
            } else {
                PutFunction(text, platform::BareFunctionName(module.symbol), frame.pc - module.symbolAddress);
            }
        }
    }
    if ((flags_ & kSourceLine) && !inHandler_) {
        std::string file;
        int line = 0;
        uintptr_t lineAddress = 0;
        // Steps back a byte at a time, at most 99, until an address has a line. A hit 5 bytes back
        // prints "+5 byte(s)"; a hit at once prints the distance from the line's own address. The
        // second condition keeps the subtraction from wrapping below zero.
        for (int back = 0; back < kLineSearch && uintptr_t(back) <= frame.pc; ++back) {
            if (!platform::DebugSourceLine(frame.pc - back, file, line, lineAddress)) continue;
            const uintptr_t distance = back ? uintptr_t(back) : frame.pc - back - lineAddress;
            text.Put(' ').PutAscii(file).Put(", line ").Dec(line);
            if (distance) text.Put('+').Dec(static_cast<int64_t>(distance)).Put(" byte(s)");
            break;
        }
    }
    if (flags_ & kStackBytes) {
        // Without this test a frame address that does not rise would make the unsigned size wrap.
        if (frame.cfa > previousCfa_) {
            const uintptr_t size = frame.cfa - previousCfa_;
            text.Put("\n\tLocal Variables\n");
            // The size is rounded up to whole rows, printed from the lowest address up: 40 bytes
            // give 48, so rows at 48, 32 and 16.
            for (uintptr_t distance = ((size - 1) / 16 + 1) * 16; distance >= 16; distance -= 16) {
                uint8_t row[16];
                if (!platform::ReadOwnMemory(frame.cfa - distance, row, sizeof row)) {
                    text.Truncate(0);
                    return 0;
                }
                PutRow(text, row, distance);
                // Stops once the buffer is full, as further rows could not be stored.
                if (text.Length() + 1 >= capacity) break;
            }
        }
        // Becomes the lower edge of the next frame's dump.
        previousCfa_ = frame.cfa;
    }
    return 1;
}
