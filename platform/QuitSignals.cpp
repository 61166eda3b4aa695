/*
 * Turns SIGINT and SIGTERM into a flag for the main loop to poll, and ends the process when told
 * to. The handler shares only lock-free atomics with the rest of the program. A wake descriptor
 * should be set before a wait relies on it.
 */
#include "platform/QuitSignals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>

namespace platform {

namespace {

std::atomic<bool> g_quitSignalled{false};
std::atomic<int> g_wakeFd{-1};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "read in a signal handler");

void OnQuitSignal(int) {
    // Stored before the write, so a wait woken by the descriptor already finds the flag set.
    g_quitSignalled.store(true);
    if (const int fd = g_wakeFd.load(); fd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(fd, &one, sizeof one);
    }
    // The other signal's default comes back too: any second signal ends the process.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
}

}  // namespace

void InstallQuitSignals() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool IsQuitSignalled() { return g_quitSignalled.load(); }

void SetQuitWakeFd(int fd) { g_wakeFd.store(fd); }

void ExitProcess(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    // _exit does not flush stdio buffers, hence the two calls before it.
    _exit(code);
}

}  // namespace platform
