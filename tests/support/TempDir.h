// Test fixtures for anything that touches the file system or the environment: a temporary
// folder removed at the end, a scoped environment override, and an isolated set of XDG folders
// so that tests running in parallel never share a lock file or a registry store.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace testsupport {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder's absolute native path (no trailing '/').
    const std::string& Path() const { return path_; }
    // A path inside the folder, native and as the program's UTF-16 text.
    std::string Join(std::string_view relative) const;
    std::u16string WJoin(std::string_view relative) const;
    // Writes a file (creating missing folders on the way); returns its native path.
    std::string WriteFile(std::string_view relative, std::string_view contents) const;
    // The contents of a file, or nullopt when it cannot be read.
    std::optional<std::string> ReadFile(std::string_view relative) const;
    void MakeDir(std::string_view relative) const;

private:
    std::string path_;
};

// Sets (or with nullopt unsets) an environment variable for the object's lifetime.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// XDG_RUNTIME_DIR, XDG_CONFIG_HOME and XDG_STATE_HOME (crash logs) pointed at fresh folders
// inside a temporary folder.
class IsolatedXdg {
public:
    IsolatedXdg();
    const TempDir& Dir() const { return dir_; }
    std::string RuntimeDir() const { return dir_.Join("runtime"); }
    std::string ConfigDir() const { return dir_.Join("config"); }

private:
    TempDir dir_;
    ScopedEnv runtime_;
    ScopedEnv config_;
    ScopedEnv state_;
};

}  // namespace testsupport

namespace testsupport {

// Runs `body` in a forked child process and returns its exit code (body's result), or 128 + the
// signal that ended it. The child leaves with _exit, so no test framework state runs twice.
int RunInChild(const std::function<int()>& body);

// In a child process: makes writes past `bytes` fail with EFBIG instead of raising SIGXFSZ.
void LimitFileSize(uint64_t bytes);

}  // namespace testsupport
