// Crashes on request under the crash handler, for the crash report tests. Argument: the fault
// ("null", "divide", "thread-overflow", "abort"), with "mail-" in front for mail mode. Prints
// "offset <hex>" first: where CrashNullDereference lies in this program.
#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/ExceptionHandler.h"
#include "app/Thread.h"

extern "C" {

__attribute__((noipa)) int CrashNullDereference(int* p) { return *p + 1; }

__attribute__((noipa)) int CrashDivide(int a, int b) { return a / b; }

}

namespace {

volatile bool g_stop = false;

__attribute__((noinline)) int Recurse(int depth) {
    volatile char pad[512];
    pad[depth % 512] = char(depth);
    if (g_stop) return 0;
    return Recurse(depth + 1) + pad[0];
}

class OverflowWorker : public Thread {
public:
    OverflowWorker() : Thread(16) {}

protected:
    void OnMessage(uint32_t, uintptr_t, uintptr_t) override { Recurse(0); }
};

}  // namespace

int main(int argc, char** argv) {
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    std::string fault = argc > 1 ? argv[1] : "null";
    ExceptionHandler handler;
    if (fault.starts_with("mail-")) {
        handler.SetMailMode(1);
        fault.erase(0, 5);
    }
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&CrashNullDereference), &info) && info.dli_fbase) {
        std::printf("offset %lx\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(&CrashNullDereference) -
                                                               reinterpret_cast<uintptr_t>(info.dli_fbase)));
    }
    std::fflush(stdout);
    if (fault == "null") return CrashNullDereference(nullptr);
    if (fault == "divide") return CrashDivide(1, 0);
    if (fault == "abort") std::abort();
    if (fault == "thread-overflow") {
        OverflowWorker worker;
        worker.Start();
        worker.Post(3, 0, 0);
        for (;;) pause();
    }
    return 2;
}
