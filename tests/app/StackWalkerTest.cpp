// The stack walker on known functions of this program (built with its symbols exported).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "app/StackWalker.h"

extern "C" {

// The walk's first frame is the return address in here.
__attribute__((noinline)) void WalkHere(std::vector<std::string>* lines, uint32_t flags) {
    StackWalker walker(flags);
    std::vector<char> out(1 << 16);
    // FirstFrame starts the walk and NextFrame carries it on. Both write one frame's text into the
    // same buffer, so it is copied before the next call, and 0 ends the walk.
    for (uint32_t more = walker.FirstFrame(out.data(), out.size()); more; more = walker.NextFrame(out.data(), out.size()))
        lines->push_back(out.data());
    __asm__ volatile("" ::: "memory");  // keeps the call above from becoming a jump
}

__attribute__((noinline)) int KnownFunction(int x) { return x * 3 + 1; }

}

namespace {

// Stands between WalkHere and the test body, so a walk yields these three as its first frames, in
// that order.
__attribute__((noinline)) void StaticCaller(std::vector<std::string>* lines, uint32_t flags) {
    WalkHere(lines, flags);
    __asm__ volatile("" ::: "memory");
}

uintptr_t OffsetInModule(const void* address) {
    Dl_info info;
    EXPECT_TRUE(dladdr(address, &info));
    // The load address changes from run to run, so positions are compared as distances from the
    // module's base.
    return reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(info.dli_fbase);
}

// One frame's line for a context whose program counter lies off this thread's stack.
std::string OneFrame(uintptr_t pc, uintptr_t sp, uint32_t flags) {
    platform::CpuContext context;
    context.rip = pc;
    context.rsp = sp;
    context.cs = 0x33;
    StackWalker walker(context, flags);
    // The filler shows whether the walker ends its text even when it finds no frame: only then
    // does the result read as an empty text between the marks.
    std::vector<char> out(1 << 16, 'x');
    if (!walker.FirstFrame(out.data(), out.size())) return "<none:" + std::string(out.data()) + ">";
    const std::string line = out.data();
    // The made-up stack leads to no caller, so the walk must end after one frame.
    EXPECT_EQ(walker.NextFrame(out.data(), out.size()), 0u);
    return line;
}

}  // namespace

TEST(StackWalker, AddressLinesGiveTheOffsetInTheModule) {
    std::vector<std::string> lines;
    StaticCaller(&lines, StackWalker::kAddress);
    ASSERT_GE(lines.size(), 3u);
    // Four hex digits of code segment, a colon, then at least eight digits of offset.
    const std::regex form("([0-9A-F]{4}):([0-9A-F]{8,})");
    for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, form)) << line;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[0], m, form));
    EXPECT_EQ(std::stoul(m[1], nullptr, 16), platform::CurrentCodeSegment());
    const uintptr_t start = OffsetInModule(reinterpret_cast<void*>(&WalkHere));
    const uintptr_t offset = std::stoull(m[2], nullptr, 16);
    // A return address lies behind the call and so past the function's start. The limit of 512
    // bytes leaves ample room for a function this small.
    EXPECT_GT(offset, start);
    EXPECT_LT(offset, start + 512);
}

TEST(StackWalker, FunctionsAndSourceLinesFromTheDebugInformation) {
    std::vector<std::string> lines;
    StaticCaller(&lines, StackWalker::kFunction | StackWalker::kSourceLine | StackWalker::kModule);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_TRUE(lines[0].starts_with(" tests_app WalkHere()+")) << lines[0];
    // A function that is not exported, and a class member with its parameters dropped.
    EXPECT_NE(lines[1].find("StaticCaller()+"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("::TestBody()+"), std::string::npos) << lines[2];
    // File names and line numbers are checked only where debug symbols can be read; the function
    // names above are expected either way.
    if (platform::DebugSymbolsAvailable()) {
        EXPECT_TRUE(std::regex_search(lines[0], std::regex(R"(\)\+\d+ byte\(s\) /\S+, line \d+)"))) << lines[0];
        EXPECT_NE(lines[1].find("StackWalkerTest.cpp, line "), std::string::npos) << lines[1];
    }
}

TEST(StackWalker, FaultContextFrames) {
    const uintptr_t known = reinterpret_cast<uintptr_t>(&KnownFunction);
    alignas(16) uint8_t stack[2048];
    // The bytes run from 0x40 to 0x5F and repeat after 32, so each position has a known value and
    // a printable character.
    for (size_t i = 0; i < sizeof stack; ++i) stack[i] = uint8_t(0x40 + i % 32);
    // The middle of the array leaves 1024 bytes below for the stack dump and as many above for the
    // arguments. As 1024 is a multiple of 32, the byte at this position is 0x40 again.
    const uintptr_t sp = reinterpret_cast<uintptr_t>(stack) + 1024;
    // An address at the very start of a function prints no distance, one 16 bytes in does. Address
    // 16 belongs to no module and gives a single unknown mark for both flags. Arguments are read
    // as 8-byte values with the low byte first, so 40 41 up to 47 print as 0x4746454443424140.
    struct Case {
        uintptr_t pc;
        uintptr_t sp;
        uint32_t flags;
        std::string expected;
    } cases[] = {
        {reinterpret_cast<uintptr_t>(&WalkHere) + 16, sp, StackWalker::kFunction, " WalkHere()+16 byte(s)"},
        {known, sp, StackWalker::kFunction, " KnownFunction"},
        {known, sp, StackWalker::kModule, " tests_app"},
        {16, sp, StackWalker::kModule | StackWalker::kFunction, " <UNKNOWN>"},
        {known, sp, StackWalker::kArguments,
         " (0x4746454443424140 0x4F4E4D4C4B4A4948 0x5756555453525150 0x5F5E5D5C5B5A5958)"},
        {known, 16, StackWalker::kArguments, "<none:>"},  // unreadable stack ends the walk
    };
    for (const Case& c : cases) EXPECT_EQ(OneFrame(c.pc, c.sp, c.flags), c.expected) << c.flags;

    // The first frame dumps the 1024 bytes below its stack position, 64 rows.
    const std::string dump = OneFrame(known, sp, StackWalker::kStackBytes);
    // The rows are labelled by their distance below the stack position, from 0x400 = 1024 in steps
    // of 16 bytes.
    ASSERT_TRUE(dump.starts_with("\n\tLocal Variables\n\t-0400: 40 41 42 43 44 45 46 47   48 49 4A 4B 4C 4D 4E 4F"
                                 "\t@ABCDEFG  HIJKLMNO\n\t-03F0: 50"))
        << dump.substr(0, 200);
    // Two line breaks belong to the heading, and 1024 / 16 = 64 rows add one each.
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 2 + 64);
    // The last row begins 1008 bytes into the dump; 1008 = 31 * 32 + 16, so its first byte is 0x40
    // + 16 = 0x50.
    EXPECT_TRUE(dump.ends_with("\t-0010: 50 51 52 53 54 55 56 57   58 59 5A 5B 5C 5D 5E 5F\tPQRSTUVW  XYZ[\\]^_\n"));
}

TEST(StackWalker, LaterFramesDumpTheBytesBetweenTheirStackPositions) {
    std::vector<std::string> lines;
    StaticCaller(&lines, StackWalker::kStackBytes);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(std::count(lines[0].begin(), lines[0].end(), '\n'), 2 + 64);
    for (size_t i = 1; i < lines.size(); ++i) {
        // The dump's size depends on how far apart two frames lie. A frame gives either no lines
        // at all or the two breaks of the heading and at least one row.
        const auto rows = std::count(lines[i].begin(), lines[i].end(), '\n');
        EXPECT_TRUE(rows == 0 || (lines[i].starts_with("\n\tLocal Variables\n") && rows >= 3)) << i;
    }
}

TEST(StackWalker, OutputIsCutAtItsCapacity) {
    platform::CpuContext context;
    context.rip = reinterpret_cast<uintptr_t>(&KnownFunction);
    uint8_t stack[64] = {};
    context.rsp = reinterpret_cast<uintptr_t>(stack + 32);
    // The address takes at least 13 characters and the module and function names 24 more with
    // their blanks, so the text cannot fit in the 24 bytes below.
    StackWalker walker(context, StackWalker::kAddress | StackWalker::kModule | StackWalker::kFunction);
    char out[24];
    // A cut line still counts as a frame, and the cut leaves room for the terminator: 23
    // characters and a zero.
    ASSERT_EQ(walker.FirstFrame(out, sizeof out), 1u);
    EXPECT_EQ(std::string(out).size(), sizeof out - 1);
}
