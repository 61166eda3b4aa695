// Faults of the process (bad memory access, arithmetic and instruction faults, traps, abort)
// delivered to one handler of the program on an alternate signal stack, so that even a stack
// overflow can still be reported. The handler runs in a signal context: it may use only the
// functions marked safe here and in StackTrace.h. After it returns, the previous action of the
// signal is put back and the fault happens again under it, so the process dies by its signal.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// The registers of the faulting thread (x86-64).
struct CpuContext {
    uint64_t rax = 0, rbx = 0, rcx = 0, rdx = 0, rsi = 0, rdi = 0, rbp = 0, rsp = 0;
    uint64_t r8 = 0, r9 = 0, r10 = 0, r11 = 0, r12 = 0, r13 = 0, r14 = 0, r15 = 0;
    uint64_t rip = 0, flags = 0;
    uint16_t cs = 0, ss = 0, ds = 0, es = 0, fs = 0, gs = 0;
};

enum class FaultKind {
    AccessViolation,
    StackOverflow,  // an access at the thread's stack guard
    InPageError,    // a mapped page that cannot be read (bus error)
    Misalignment,
    IntDivideByZero,
    IntOverflow,
    FltDivideByZero,
    FltOverflow,
    FltUnderflow,
    FltInexact,
    FltInvalid,
    FltSubscript,
    IllegalInstruction,
    PrivilegedInstruction,
    Breakpoint,
    SingleStep,
    Other,  // a signal without a finer kind (abort); see signal
};

struct FaultInfo {
    int signal = 0;
    FaultKind kind = FaultKind::Other;
    uintptr_t address = 0;  // the faulting data address, where the signal has one
    CpuContext context;
};

using FaultHandler = void (*)(const FaultInfo& fault);

// Installs the handler for SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP and SIGABRT, keeping the
// previous actions, and gives the calling thread its signal stack. False when an action cannot
// be installed (the handler is then not installed at all).
bool InstallFaultHandler(FaultHandler handler);
// Puts the previous actions back.
void RemoveFaultHandler();
// Gives the calling thread its own alternate signal stack (once; freed when the thread ends).
// Every thread the program starts calls it first, or a stack overflow there reports nothing.
void PrepareThreadSignalStack();

// The signal's name ("SIGABRT"), or null for a number the table lacks. Safe in the handler.
const char* SignalName(int signal);

// Safe in the handler: creates "<folder>/<prefix>NNN.log" (000 to 999, the first free number,
// exclusively, private to the user); when all are taken, "<prefix>0000.log" is replaced.
// Returns the descriptor, or -1; *number receives the number used (1000 for the last resort).
int CreateNumberedLog(const char* folder, const char* prefix, unsigned* number);
bool WriteAll(int fd, const char* data, size_t size);
void CloseFile(int fd);
// The text to standard error.
void WriteStandardError(const char* text);
[[noreturn]] void ExitProcessNow(int code);

// Zeroed memory mapped outside the heap (for buffers that a handler fills).
void* MapMemory(size_t size);
void UnmapMemory(void* memory, size_t size);

}  // namespace platform
