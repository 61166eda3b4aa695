/*
 * Walks the calling thread's stack with the C++ unwinder and turns code addresses into modules,
 * segments, function names and source lines. Walk carries the state of a capture through the
 * unwinder's callback, which runs once per frame. WarmUpUnwinder has to run before the first
 * fault, as it also fills the program base and path that LookupModule compares with. Names take
 * two routes: DebugFunctionName and DebugSourceLine share one locked libdw session and fill
 * std::string results, while PutBareFunctionName writes into the caller's FixedText with a small
 * demangler of its own.
 */
#include "platform/StackTrace.h"

#include "platform/FixedText.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elfutils/libdw.h>
#include <elfutils/libdwfl.h>
#include <link.h>
#include <sys/uio.h>
#include <unistd.h>
#include <unwind.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

// The main program's load address and path: dladdr names the program by its argv[0], which
// may be relative.
uintptr_t g_exeBase = 0;
char g_exePath[4096];

// State of one walk, handed through the unwinder's void pointer. With startPc set, skip is not
// looked at and frames are dropped until that pc turns up; otherwise the first skip frames are
// dropped. count never passes max.
struct Walk {
    StackFrame* frames;
    int max;
    int count;
    int skip;
    uintptr_t startPc;  // 0: from the first frame on
    bool started;
};

_Unwind_Reason_Code Collect(_Unwind_Context* context, void* arg) {
    Walk& w = *static_cast<Walk*>(arg);
    const uintptr_t pc = _Unwind_GetIP(context);
    if (!w.started) {
        if (w.startPc) {
            // _URC_NO_REASON asks for the next frame, so frames above the wanted one are passed
            // over unstored. The frame that matches falls through and becomes frames[0].
            if (pc != w.startPc) return _URC_NO_REASON;
            w.started = true;
        } else if (w.skip > 0) {
            --w.skip;
            return _URC_NO_REASON;
        } else {
            w.started = true;
        }
    }
    // Tested before the store, so a max of 0 stores nothing.
    if (w.count >= w.max) return _URC_END_OF_STACK;
    w.frames[w.count++] = {pc, static_cast<uintptr_t>(_Unwind_GetCFA(context))};
    return _URC_NO_REASON;
}

int MainProgram(dl_phdr_info* info, size_t, void*) {
    uintptr_t lowest = UINTPTR_MAX;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type == PT_LOAD && info->dlpi_phdr[i].p_vaddr < lowest)
            lowest = info->dlpi_phdr[i].p_vaddr;
    }
    // Load bias plus lowest segment address is the base dladdr reports as dli_fbase, so
    // LookupModule can recognise the program by it.
    if (lowest != UINTPTR_MAX) g_exeBase = info->dlpi_addr + lowest;
    return 1;  // the main program comes first
}

struct SegmentSearch {
    uintptr_t address;
    unsigned segment;
    uintptr_t offset;
};

int FindSegment(dl_phdr_info* info, size_t, void* arg) {
    auto& s = *static_cast<SegmentSearch*>(arg);
    // Restarts for each module and counts PT_LOAD headers only. In a module with bias 0 and
    // segments of 0x800 bytes at 0x1000 and 0x3000, the address 0x3010 gives segment 2, offset
    // 0x10.
    unsigned number = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD) continue;
        ++number;
        const uintptr_t start = info->dlpi_addr + ph.p_vaddr;
        // The distance is compared instead of an end address, so start + p_memsz cannot overflow;
        // the first test keeps the subtraction from wrapping.
        if (s.address >= start && s.address - start < ph.p_memsz) {
            s.segment = number;
            s.offset = s.address - start;
            return 1;
        }
    }
    return 0;
}

// The process's one debug-information session. libdw is not thread-safe: every use holds the
// lock.
struct DebugSession {
    std::mutex lock;
    Dwfl* dwfl = nullptr;

    DebugSession() {
        static const Dwfl_Callbacks callbacks = {
            dwfl_linux_proc_find_elf, dwfl_standard_find_debuginfo, nullptr, nullptr};
        dwfl = dwfl_begin(&callbacks);
        if (!dwfl) return;
        // Both calls return 0 on success. The module list is read this once, so a library loaded
        // later is not found. After a failure dwfl is null and the Debug* lookups return false.
        if (dwfl_linux_proc_report(dwfl, getpid()) != 0 || dwfl_report_end(dwfl, nullptr, nullptr) != 0) {
            dwfl_end(dwfl);
            dwfl = nullptr;
        }
    }
    ~DebugSession() {
        if (dwfl) dwfl_end(dwfl);
    }
};

// The local static is built once even when threads race for it. dwfl does not change afterwards,
// which lets DebugSymbolsAvailable read it without the lock.
DebugSession& Session() {
    static DebugSession session;
    return session;
}

}  // namespace

void WarmUpUnwinder() {
    StackFrame frames[4];
    CaptureStack(frames, 4, 0);
    dl_iterate_phdr(MainProgram, nullptr);
    // readlink writes no terminator, so one byte is held back for it. A failure (-1) leaves the
    // path empty, and LookupModule then keeps dladdr's name.
    const ssize_t n = readlink("/proc/self/exe", g_exePath, sizeof g_exePath - 1);
    g_exePath[n > 0 ? n : 0] = 0;
}

// noinline gives this function a frame of its own, which the 1 added to skip removes. If it were
// inlined, that 1 would drop the caller's frame instead.
__attribute__((noinline)) int CaptureStack(StackFrame* frames, int max, int skip) {
    // The first frame the unwinder reports is this function's own.
    Walk w{frames, max, 0, skip + 1, 0, false};
    _Unwind_Backtrace(Collect, &w);
    return w.count;
}

int CaptureStackFrom(uintptr_t pc, uintptr_t sp, StackFrame* frames, int max) {
    if (max <= 0) return 0;
    Walk w{frames, max, 0, 0, pc, false};
    _Unwind_Backtrace(Collect, &w);
    if (w.count == 0) {
        frames[0] = {pc, sp};
        w.count = 1;
    }
    return w.count;
}

bool ReadOwnMemory(uintptr_t address, void* out, size_t n) {
    if (n == 0) return true;
    iovec local{out, n};
    iovec remote{reinterpret_cast<void*>(address), n};
    // An unreadable address makes the system call fail or stop short instead of raising a signal.
    // A partial copy counts as a failure too, though out may then hold its first bytes.
    return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(n);
}

bool LookupModule(uintptr_t address, ModuleAddress& out) {
    Dl_info info;
    if (!dladdr(reinterpret_cast<void*>(address), &info) || !info.dli_fbase) return false;
    out.base = reinterpret_cast<uintptr_t>(info.dli_fbase);
    out.path = info.dli_fname ? info.dli_fname : "";
    if (out.base == g_exeBase && g_exePath[0]) out.path = g_exePath;
    out.symbol = info.dli_sname;
    out.symbolAddress = reinterpret_cast<uintptr_t>(info.dli_saddr);
    return true;
}

bool LookupSegment(uintptr_t address, unsigned& segment, uintptr_t& offset) {
    SegmentSearch s{address, 0, 0};
    if (!dl_iterate_phdr(FindSegment, &s)) return false;
    segment = s.segment;
    offset = s.offset;
    return true;
}

uint16_t CurrentCodeSegment() {
    uint16_t cs = 0;
#if defined(__x86_64__) || defined(__i386__)
    __asm__("mov %%cs, %0" : "=r"(cs));
#endif
    return cs;
}

bool DebugSymbolsAvailable() { return Session().dwfl != nullptr; }

// Cuts the demangled text from its end. In "ns::f(void (*)(int)) const" the last ')' closes the
// parameter list, and counting brackets back to its matching '(' leaves "ns::f".
std::string BareFunctionName(const char* symbol) {
    if (!symbol) return {};
    // A symbol version ("name@@GLIBC_2.34") is not part of the name.
    if (const char* at = std::strchr(symbol, '@')) return BareFunctionName(std::string(symbol, at).c_str());
    int status = 0;
    char* demangled = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
    if (status != 0 || !demangled) {
        std::free(demangled);
        return symbol;
    }
    std::string name(demangled);
    std::free(demangled);
    // The parameter list is the last bracketed group; qualifiers (const, &) may follow it.
    const size_t close = name.rfind(')');
    // "(anonymous namespace)::Name" is a scope, not a parameter list.
    if (close == std::string::npos || name.compare(close + 1, 2, "::") == 0) return name;
    int depth = 0;
    for (size_t i = close + 1; i-- > 0;) {
        if (name[i] == ')') ++depth;
        if (name[i] == '(' && --depth == 0) return name.substr(0, i);
    }
    return name;
}

namespace {

// One mangled source name: a decimal length and that many characters.
bool ReadSourceName(const char*& p, std::string_view& name) {
    if (*p < '1' || *p > '9') return false;
    // The cap stops the number long before it could overflow, and strnlen keeps the read inside a
    // string that ends too early. "3foo" gives "foo" and leaves p behind it.
    size_t length = 0;
    while (*p >= '0' && *p <= '9') {
        length = length * 10 + size_t(*p++ - '0');
        if (length > 4096) return false;
    }
    if (strnlen(p, length) < length) return false;
    name = std::string_view(p, length);
    p += length;
    return true;
}

// Writes the source form of a plain or nested mangled name; false for any other form.
bool PutDemangled(FixedText& out, const char* symbol) {
    const char* p = symbol;
    if (p[0] != '_' || p[1] != 'Z') return false;
    p += 2;
    std::string_view name;
    // A plain name: "_Z3fooi" gives "foo", and what follows the name is not read.
    if (*p != 'N') {
        if (!ReadSourceName(p, name)) return false;
        out.Put(name);
        return true;
    }
    ++p;
    while (*p == 'r' || *p == 'V' || *p == 'K' || *p == 'R' || *p == 'O') ++p;
    std::string_view last;
    bool first = true;
    // "_ZN2ns1AC1Ev" puts ns, then A, then for C1 the last name again: "ns::A::A". A string that
    // ends before its E fails in ReadSourceName, possibly with part of the name already written.
    while (*p != 'E') {
        if (!first) out.Put("::");
        if (p[0] == 'S' && p[1] == 't') {
            out.Put("std");
            p += 2;
        } else if (p[0] == 'C' && p[1] >= '1' && p[1] <= '3' && !last.empty()) {
            out.Put(last);
            p += 2;
        } else if (p[0] == 'D' && p[1] >= '0' && p[1] <= '2' && !last.empty()) {
            out.Put('~').Put(last);
            p += 2;
        } else if (ReadSourceName(p, name)) {
            out.Put(name);
            last = name;
        } else {
            return false;
        }
        first = false;
    }
    return !first;
}

}  // namespace

void PutBareFunctionName(FixedText& out, const char* symbol) {
    // Cutting back to start removes components PutDemangled wrote before it gave up, and keeps the
    // text that was there before. symbol must not be null.
    const size_t start = out.Length();
    if (PutDemangled(out, symbol)) return;
    out.Truncate(start);
    out.PutAscii(symbol);
}

bool DebugFunctionName(uintptr_t address, std::string& name, uintptr_t& offset) {
    DebugSession& s = Session();
    std::lock_guard<std::mutex> hold(s.lock);
    if (!s.dwfl) return false;
    Dwfl_Module* module = dwfl_addrmodule(s.dwfl, address);
    if (!module) return false;
    GElf_Off off = 0;
    GElf_Sym sym;
    const char* symbol = dwfl_module_addrinfo(module, address, &off, &sym, nullptr, nullptr, nullptr);
    if (!symbol) return false;
    // symbol belongs to the session, so the caller's own string is made while the lock is held.
    name = BareFunctionName(symbol);
    offset = off;
    return true;
}

bool DebugSourceLine(uintptr_t address, std::string& file, int& line, uintptr_t& lineAddress) {
    DebugSession& s = Session();
    std::lock_guard<std::mutex> hold(s.lock);
    if (!s.dwfl) return false;
    Dwfl_Module* module = dwfl_addrmodule(s.dwfl, address);
    if (!module) return false;
    const char* source = nullptr;
    Dwarf_Addr at = 0;
    int number = 0;
    if (Dwfl_Line* found = dwfl_module_getsrc(module, address)) {
        source = dwfl_lineinfo(found, &at, &number, nullptr, nullptr, nullptr);
    } else {
        // Units that the address-range table leaves out are searched one by one.
        Dwarf_Addr bias = 0;
        for (Dwarf_Die* unit = dwfl_module_nextcu(module, nullptr, &bias); unit;
             unit = dwfl_module_nextcu(module, unit, &bias)) {
            // Addresses inside the debug data lack the module's load bias: it is taken off for the
            // search and added back to the line's address.
            if (dwarf_haspc(unit, address - bias) <= 0) continue;
            Dwarf_Line* found = dwarf_getsrc_die(unit, address - bias);
            if (!found || dwarf_lineno(found, &number) != 0 || dwarf_lineaddr(found, &at) != 0) break;
            source = dwarf_linesrc(found, nullptr, nullptr);
            at += bias;
            break;
        }
    }
    if (!source) return false;
    file = source;
    line = number;
    lineAddress = at;
    return true;
}

}  // namespace platform
