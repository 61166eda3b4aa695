/*
 * Collects step texts in a list and hands them to a listener, with one mutex guarding the switch,
 * the listener and the list.
 */
#include "app/StartupTrace.h"

#include <mutex>
#include <utility>

namespace StartupTrace {

namespace {

std::mutex g_mutex;
bool g_enabled = false;
void (*g_listener)(const char*) = nullptr;
std::vector<std::string> g_steps;

}  // namespace

void Enable(bool enabled) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_enabled = enabled;
}

void SetListener(void (*listener)(const char* step)) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_listener = listener;
}

void Record(std::string_view step) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_enabled && !g_listener) return;
    std::string text(step);
    // Runs with the mutex held, so the listener sees steps in recorded order and must not call
    // back into StartupTrace: the mutex is not recursive.
    if (g_listener) g_listener(text.c_str());
    if (g_enabled) g_steps.push_back(std::move(text));
}

std::vector<std::string> Take() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return std::exchange(g_steps, {});
}

}  // namespace StartupTrace
