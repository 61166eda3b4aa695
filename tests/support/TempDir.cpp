/*
 * Gives tests a file system and environment of their own and undoes both in destructors.
 * IsolatedXdg combines the two: one TempDir with three ScopedEnv overrides pointing into it. The
 * two functions at the end serve tests that need a process of their own, such as one whose file
 * size limit must not touch the test program.
 */
#include "tests/support/TempDir.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/Text.h"

namespace testsupport {

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    // A TMPDIR that is set but empty counts as unset, otherwise the folder would land in the root.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/morvai-test-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    // mkdtemp replaces the six X in place, hence the writable buffer with its own closing 0.
    if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
    path_ = buffer.data();
}

TempDir::~TempDir() {
    // MORVAI_TEST_KEEP=1 leaves every test folder behind, to read what a failed test saw.
    if (const char* keep = std::getenv("MORVAI_TEST_KEEP"); keep && *keep == '1') return;
    // Errors are collected here and dropped, since a destructor must not throw.
    std::error_code ec;
    // Tests may leave read-only folders behind; make them writable so that removal succeeds.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Links are left out because changing permissions follows them and would alter a folder
        // outside this one.
        if (it->is_directory(ec) && !it->is_symlink(ec)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        }
    }
    ::chmod(path_.c_str(), 0700);
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Join(std::string_view relative) const {
    if (relative.empty()) return path_;
    return path_ + "/" + std::string(relative);
}

std::u16string TempDir::WJoin(std::string_view relative) const {
    return platform::FromUtf8(Join(relative));
}

std::string TempDir::WriteFile(std::string_view relative, std::string_view contents) const {
    const std::string full = Join(relative);
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    // A failed open leaves the stream in a failed state through the write, so this check reports
    // it too.
    if (!out) throw std::runtime_error("cannot write " + full);
    return full;
}

std::optional<std::string> TempDir::ReadFile(std::string_view relative) const {
    std::ifstream in(Join(relative), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void TempDir::MakeDir(std::string_view relative) const {
    std::filesystem::create_directories(Join(relative));
}

ScopedEnv::ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // Without an old value old_ stays empty, and the destructor then unsets the variable instead
    // of setting it to an empty text.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (old_) ::setenv(name_.c_str(), old_->c_str(), 1);
    else ::unsetenv(name_.c_str());
}

// The member order matters: dir_ comes first, so its path exists for the three overrides, and goes
// last, so the environment is restored before the folder is removed.
IsolatedXdg::IsolatedXdg()
    : runtime_("XDG_RUNTIME_DIR", dir_.Join("runtime")),
      config_("XDG_CONFIG_HOME", dir_.Join("config")),
      state_("XDG_STATE_HOME", dir_.Join("state")) {
    ::mkdir(RuntimeDir().c_str(), 0700);
    ::mkdir(ConfigDir().c_str(), 0700);
}

}  // namespace testsupport

namespace testsupport {

int RunInChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) ::_exit(body());
    int status = 0;
    // A signal handled in the parent interrupts the wait without the child having ended, so it is
    // taken up again.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    // Only the low 8 bits of the body's result survive the exit: 256 comes back as 0.
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child ended by SIGKILL (9) gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

void LimitFileSize(uint64_t bytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    // The hard limit is lowered along with the soft one, so an unprivileged process cannot raise
    // it again.
    rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace testsupport
