/*
 * Catches crash signals, turns each into a FaultInfo holding kind, address and registers, hands
 * that to one handler, then lets the signal's previous action have its turn. InstallFaultHandler
 * saves the old actions and gives the calling thread a signal stack; other threads call
 * PrepareThreadSignalStack themselves, since a stack overflow leaves no room to run on the
 * ordinary stack. That call also stores the thread's stack bounds, which the fault path later
 * reads to tell an overflow from a bad pointer. The log, write, exit and memory functions at the
 * end sit directly on system calls, so a handler can use them in a damaged process.
 */
#include "platform/FaultSignals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/FixedText.h"
#include "platform/StackTrace.h"

namespace platform {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT};
constexpr size_t kSignalStackSize = 256 * 1024;
// How far beyond a thread's stack an access still counts as hitting its guard.
constexpr uintptr_t kGuardReach = 64 * 1024;

std::atomic<FaultHandler> g_handler{nullptr};
// Indexed by signal number, not by position in kSignals; filled at install and read by OnFault,
// the rollback and the removal.
struct sigaction g_previous[NSIG];
bool g_installed = false;
// The thread that is reporting; others that fault meanwhile wait for the process to end.
std::atomic<pid_t> g_reporter{0};

// The calling thread's stack bounds, read in the handler (plain data: no lazy TLS set-up).
thread_local uintptr_t t_stackLow = 0;
thread_local uintptr_t t_stackHigh = 0;

// Owns the thread's alternate signal stack; as a thread-local it is given back when the thread
// ends.
struct SignalStack {
    void* memory = nullptr;
    ~SignalStack() {
        if (!memory) return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        // Switched off before the unmapping, or a signal in between would be delivered onto memory
        // that is gone.
        sigaltstack(&off, nullptr);
        munmap(memory, kSignalStackSize);
    }
};
thread_local SignalStack t_signalStack;

// Runs ahead of any fault, because the pthread attribute calls may allocate and so don't belong in
// a signal handler. On failure the bounds stay 0.
void RecordStackBounds() {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
    void* low = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attr, &low, &size) == 0) {
        t_stackLow = reinterpret_cast<uintptr_t>(low);
        t_stackHigh = t_stackLow + size;
    }
    pthread_attr_destroy(&attr);
}

// With known bounds, an address within 64 KiB either side of the stack's low end counts: for a low
// end of 0x7000000 that is 0x6FF0000 up to 0x700FFFF. Without them the same reach around the stack
// pointer has to do.
bool AtStackGuard(uintptr_t address, uintptr_t sp) {
    if (t_stackLow) return address < t_stackLow + kGuardReach && address + kGuardReach >= t_stackLow;
    return address + kGuardReach >= sp && address < sp + kGuardReach;
}

// The signal picks the family and si_code the exact kind; codes not listed fall to the broadest
// kind of that family, and SIGABRT ends up as Other.
FaultKind KindOf(int signal, const siginfo_t* info, uintptr_t sp) {
    const int code = info->si_code;
    switch (signal) {
    case SIGSEGV:
        return AtStackGuard(reinterpret_cast<uintptr_t>(info->si_addr), sp) ? FaultKind::StackOverflow
                                                                            : FaultKind::AccessViolation;
    case SIGBUS:
        return code == BUS_ADRALN ? FaultKind::Misalignment : FaultKind::InPageError;
    case SIGFPE:
        switch (code) {
        case FPE_INTDIV: return FaultKind::IntDivideByZero;
        case FPE_INTOVF: return FaultKind::IntOverflow;
        case FPE_FLTDIV: return FaultKind::FltDivideByZero;
        case FPE_FLTOVF: return FaultKind::FltOverflow;
        case FPE_FLTUND: return FaultKind::FltUnderflow;
        case FPE_FLTRES: return FaultKind::FltInexact;
        case FPE_FLTSUB: return FaultKind::FltSubscript;
        default: return FaultKind::FltInvalid;
        }
    case SIGILL:
        return code == ILL_PRVOPC || code == ILL_PRVREG ? FaultKind::PrivilegedInstruction
                                                        : FaultKind::IllegalInstruction;
    case SIGTRAP:
        return code == TRAP_TRACE ? FaultKind::SingleStep : FaultKind::Breakpoint;
    default:
        return FaultKind::Other;
    }
}

void FillContext(const ucontext_t* uc, CpuContext& c) {
#if defined(__x86_64__)
    const greg_t* r = uc->uc_mcontext.gregs;
    c.rax = r[REG_RAX], c.rbx = r[REG_RBX], c.rcx = r[REG_RCX], c.rdx = r[REG_RDX];
    c.rsi = r[REG_RSI], c.rdi = r[REG_RDI], c.rbp = r[REG_RBP], c.rsp = r[REG_RSP];
    c.r8 = r[REG_R8], c.r9 = r[REG_R9], c.r10 = r[REG_R10], c.r11 = r[REG_R11];
    c.r12 = r[REG_R12], c.r13 = r[REG_R13], c.r14 = r[REG_R14], c.r15 = r[REG_R15];
    c.rip = r[REG_RIP], c.flags = r[REG_EFL];
    // cs, gs, fs and (since Linux 4.6) ss share one slot, 16 bits each.
    const uint64_t segments = static_cast<uint64_t>(r[REG_CSGSFS]);
    // For example 0x002B000000000033 gives cs 0x33, gs 0, fs 0 and ss 0x2B.
    c.cs = uint16_t(segments), c.gs = uint16_t(segments >> 16), c.fs = uint16_t(segments >> 32);
    c.ss = uint16_t(segments >> 48);
    // The saved registers have no ds or es, so the live ones are read; the live ss only fills in
    // when the saved slot is 0.
    uint16_t ds = 0, es = 0, ss = 0;
    __asm__("mov %%ds, %0" : "=r"(ds));
    __asm__("mov %%es, %0" : "=r"(es));
    __asm__("mov %%ss, %0" : "=r"(ss));
    c.ds = ds, c.es = es;
    if (!c.ss) c.ss = ss;
#else
    (void)uc, (void)c;
#endif
}

void OnFault(int signal, siginfo_t* info, void* ucontext) {
    const pid_t self = static_cast<pid_t>(syscall(SYS_gettid));
    pid_t reporter = 0;
    // The exchange leaves reporter at 0 for the first thread in. When it fails, reporter holds the
    // owner's id: another thread parks below, while the owner itself, faulting again inside its
    // handler, goes on.
    if (!g_reporter.compare_exchange_strong(reporter, self) && reporter != self) {
        // One report per crash: this thread waits until the reporting one ends the process.
        const timespec second{1, 0};
        for (;;) nanosleep(&second, nullptr);
    }
    FaultHandler handler = g_handler.load();
    // A second fault of the reporting thread skips the handler, so a handler that crashes is not
    // entered again.
    if (handler && reporter != self) {
        FaultInfo fault;
        fault.signal = signal;
        FillContext(static_cast<const ucontext_t*>(ucontext), fault.context);
        fault.address = reinterpret_cast<uintptr_t>(info->si_addr);
        fault.kind = KindOf(signal, info, fault.context.rsp);
        handler(fault);
    }
    // Must come before the raise, which would otherwise lead straight back here.
    sigaction(signal, &g_previous[signal], nullptr);
    // A fault raised by the processor happens again when the instruction is retried, now under
    // the previous action with its own details; a sent signal, a trap (which does not retry)
    // and abort are raised again, delivered as soon as this handler returns.
    const bool retried = info->si_code > 0 && signal != SIGTRAP && signal != SIGABRT;
    if (!retried) raise(signal);
}

}  // namespace

bool InstallFaultHandler(FaultHandler handler) {
    // Only the handler is swapped: registering again would save OnFault as its own previous
    // action.
    if (g_installed) {
        g_handler = handler;
        return true;
    }
    WarmUpUnwinder();
    struct sigaction action{};
    action.sa_sigaction = OnFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // No other signal is blocked during the handler, so a fault of a different kind inside it
    // still reaches OnFault and its nested case.
    sigemptyset(&action.sa_mask);
    int done = 0;
    for (; done < int(std::size(kSignals)); ++done) {
        if (sigaction(kSignals[done], &action, &g_previous[kSignals[done]]) != 0) break;
    }
    // done is the index that failed, so only the entries before it are put back: a failure at 2
    // restores 1, then 0.
    if (done != int(std::size(kSignals))) {
        while (done-- > 0) sigaction(kSignals[done], &g_previous[kSignals[done]], nullptr);
        return false;
    }
    // Set after all actions are in place; a fault before this finds a null handler and passes on
    // to the previous action.
    g_handler = handler;
    g_installed = true;
    PrepareThreadSignalStack();
    return true;
}

void RemoveFaultHandler() {
    if (!g_installed) return;
    for (int s : kSignals) sigaction(s, &g_previous[s], nullptr);
    g_handler = nullptr;
    g_installed = false;
}

// Repeated calls do nothing. A failure is silent and leaves the thread without stack or bounds, so
// a later call tries again.
void PrepareThreadSignalStack() {
    if (t_signalStack.memory) return;
    void* memory = mmap(nullptr, kSignalStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return;
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = kSignalStackSize;
    if (sigaltstack(&stack, nullptr) != 0) {
        munmap(memory, kSignalStackSize);
        return;
    }
    // Stored only once the stack is registered, so the destructor never disables or unmaps
    // anything else.
    t_signalStack.memory = memory;
    RecordStackBounds();
}

// Null for a signal not listed; callers need their own text for it.
const char* SignalName(int signal) {
    switch (signal) {
    case SIGHUP: return "SIGHUP";
    case SIGINT: return "SIGINT";
    case SIGQUIT: return "SIGQUIT";
    case SIGILL: return "SIGILL";
    case SIGTRAP: return "SIGTRAP";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGKILL: return "SIGKILL";
    case SIGUSR1: return "SIGUSR1";
    case SIGSEGV: return "SIGSEGV";
    case SIGUSR2: return "SIGUSR2";
    case SIGPIPE: return "SIGPIPE";
    case SIGALRM: return "SIGALRM";
    case SIGTERM: return "SIGTERM";
    case SIGSYS: return "SIGSYS";
    default: return nullptr;
    }
}

// Returns an open descriptor the caller closes, or -1.
int CreateNumberedLog(const char* folder, const char* prefix, unsigned* number) {
    char path[4096];
    FixedText base(path, sizeof path);
    base.Put(folder).Put('/').Put(prefix);
    const size_t stem = base.Length();
    // Room for the number and ".log", or the name would be cut.
    if (stem + 9 >= sizeof path) return -1;
    for (unsigned n = 0; n < 1000; ++n) {
        base.Truncate(stem);
        // Three digits with leading zeros: 47 gives "047.log".
        base.Put(char('0' + n / 100)).Put(char('0' + n / 10 % 10)).Put(char('0' + n % 10)).Put(".log");
        // O_EXCL makes claiming a free number one atomic step, so two processes can't get the same
        // file.
        const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            *number = n;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    base.Truncate(stem);
    // With 000 to 999 taken, this one four-digit name is overwritten each time. Without O_EXCL a
    // symbolic link would be followed, hence O_NOFOLLOW.
    base.Put("0000.log");
    *number = 1000;
    return open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as failure too, or the loop might never end.
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Accepts the -1 of a failed CreateNumberedLog.
void CloseFile(int fd) {
    if (fd >= 0) close(fd);
}

void WriteStandardError(const char* text) { WriteAll(STDERR_FILENO, text, std::strlen(text)); }

// Runs no exit handlers or static destructors and flushes no stdio buffers.
void ExitProcessNow(int code) { _exit(code); }

// Zeroed pages straight from the kernel, independent of a heap that may be locked or corrupt; null
// on failure. UnmapMemory needs the same size again.
void* MapMemory(size_t size) {
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return memory == MAP_FAILED ? nullptr : memory;
}

void UnmapMemory(void* memory, size_t size) {
    if (memory) munmap(memory, size);
}

}  // namespace platform
