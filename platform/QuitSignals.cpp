#include "platform/QuitSignals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace platform {

namespace {

std::atomic<void (*)()> g_quitHandler{nullptr};

void OnQuitSignal(int) {
    if (auto handler = g_quitHandler.load()) handler();
}

}  // namespace

void InstallQuitSignals(void (*handler)()) {
    g_quitHandler.store(handler);
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void ExitProcess(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(code);
}

}  // namespace platform
