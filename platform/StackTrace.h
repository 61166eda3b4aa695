// The calling thread's call stack, the module and symbol of a code address, and own memory read
// without the risk of a fault: what the stack walker of the crash reports needs. Everything
// except the Debug* functions is safe in a fault handler (it allocates nothing); the Debug*
// functions read the debug information of the loaded modules and are for ordinary code only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class FixedText;

struct StackFrame {
    // The program counter: the faulting instruction for a fault's first frame, a return
    // address for the others.
    uintptr_t pc = 0;
    // The frame's stack position: the caller's stack pointer just before the call.
    uintptr_t cfa = 0;
};

// Loads and primes the unwinder; its first use loads a library and allocates, which must not
// happen first inside a fault handler.
void WarmUpUnwinder();
// The calling thread's frames, starting at the caller of CaptureStack and leaving out `skip`
// more. Returns the number stored, at most max.
int CaptureStack(StackFrame* frames, int max, int skip);
// In a fault handler: the frames from the faulting instruction pc on, without the handler's
// and the signal trampoline's frames. When the unwinder does not reach pc, the one frame
// {pc, sp}.
int CaptureStackFrom(uintptr_t pc, uintptr_t sp, StackFrame* frames, int max);

// Copies n bytes of this process's memory; false, with nothing faulting, when any of them is
// not readable.
bool ReadOwnMemory(uintptr_t address, void* out, size_t n);

struct ModuleAddress {
    const char* path = nullptr;    // full path of the module's file
    uintptr_t base = 0;            // where the module is loaded
    const char* symbol = nullptr;  // the nearest exported symbol below the address, or null
    uintptr_t symbolAddress = 0;
};
// The loaded module that holds the address, and its nearest exported symbol.
bool LookupModule(uintptr_t address, ModuleAddress& out);
// The loadable segment (counted from 1) of the address's module that holds it, and the offset
// of the address in it.
bool LookupSegment(uintptr_t address, unsigned& segment, uintptr_t& offset);

// The code segment selector of the running thread.
uint16_t CurrentCodeSegment();

// Names and source lines from the modules' debug information (static functions included),
// through one session for the process started at the first use. False when the session could
// not start or the address has no such information.
bool DebugSymbolsAvailable();
// The function's plain name (namespaces and classes kept, parameters dropped) and the
// address's distance from its start.
bool DebugFunctionName(uintptr_t address, std::string& name, uintptr_t& offset);
// The source file and line that hold the address, and where that line's code begins.
bool DebugSourceLine(uintptr_t address, std::string& file, int& line, uintptr_t& lineAddress);

// A demangled C++ name with its parameter list and qualifiers cut off; other names unchanged.
std::string BareFunctionName(const char* symbol);
// The same without allocating, for the fault handler: plain and nested names ("ns::Class::f",
// constructors and destructors) are turned back into source form; a name of any other form
// (templates, operators) stays as the module has it.
void PutBareFunctionName(FixedText& out, const char* symbol);

}  // namespace platform
