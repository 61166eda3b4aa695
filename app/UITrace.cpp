/*
 * Sends trace lines to two outputs that are switched on separately: a list in memory and a file
 * opened for appending. The event helpers format one line and pass it to Record, which feeds both;
 * RecordToFile skips the list. One mutex guards the switch, the list and the file, so lines from
 * different threads stay whole.
 */
#include "app/UITrace.h"

#include <memory>
#include <mutex>
#include <utility>

#include "platform/File.h"
#include "platform/Process.h"
#include "platform/StackTrace.h"
#include "platform/Text.h"

namespace UITrace {

namespace {

std::mutex g_mutex;
bool g_memory = false;
std::unique_ptr<platform::File> g_file;
std::vector<std::string> g_lines;

}  // namespace

void OpenFromEnvironment() {
    const std::string path = platform::GetEnvironmentValue("MORVAI_UITRACE");
    if (path.empty()) return;
    auto file = std::make_unique<platform::File>();
    // A file that cannot be opened leaves g_file as it was, and the client runs on without an
    // error.
    if (!file->Open(platform::FromUtf8(path), platform::File::Mode::Append)) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_file = std::move(file);
}

void Enable(bool enabled) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_memory = enabled;
    // Lines nobody took are dropped here, so a later Enable(true) starts with an empty record.
    if (!enabled) g_lines.clear();
}

bool IsOn() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_memory || g_file;
}

bool IsFileOn() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_file != nullptr;
}

namespace {

// The caller must already hold g_mutex; a std::mutex cannot be locked twice by one thread.
void WriteLocked(std::string_view line) {
    if (!g_file) return;
    // One write a line: a reader polling the file never sees half a line.
    std::string text(line);
    text += '\n';
    g_file->Write(text.data(), text.size());
}

}  // namespace

void Record(std::string_view line) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_memory) g_lines.emplace_back(line);
    WriteLocked(line);
}

void RecordToFile(std::string_view line) {
    std::lock_guard<std::mutex> lock(g_mutex);
    WriteLocked(line);
}

void DialogBuilt(int kind) { Record("build " + std::to_string(kind)); }
void DialogShown(int kind) { Record("show " + std::to_string(kind)); }
void DialogClosed(int kind) { Record("close " + std::to_string(kind)); }
void AlertString(int number) { Record("alert S" + std::to_string(number)); }
void AlertText(std::u16string_view text) { Record("alert T" + platform::ToUtf8(text)); }
void Focus(std::string_view className) { Record("focus " + std::string(className)); }
std::string ClassName(const std::type_info& type) {
    const std::string name = platform::BareFunctionName(type.name());
    // Cuts after the last scope, so "a::b::Pane" gives "Pane".
    const size_t scope = name.rfind("::");
    return scope == std::string::npos ? name : name.substr(scope + 2);
}
void Drop(const std::type_info& dragged, const std::type_info* target, int part, bool accepted) {
    // Asked first so that no names are built while tracing is off. IsOn has released the mutex by
    // the time Record locks it.
    if (!IsOn()) return;
    Record("drop " + ClassName(dragged) + " " + (target ? ClassName(*target) + " " + std::to_string(part) : "nowhere 0") +
           " " + (accepted ? "1" : "0"));
}
void Slot(std::string_view container, int slot, int icon) {
    if (!IsOn()) return;
    Record("slot " + std::string(container) + " " + std::to_string(slot) + " " +
           (icon < 0 ? std::string("empty") : std::to_string(icon)));
}

std::vector<std::string> Take() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Moves the lines out and leaves an empty list under one lock, so no line falls between
    // reading and clearing.
    return std::exchange(g_lines, {});
}

}  // namespace UITrace
