#include "platform/Process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

#include "platform/File.h"
#include "platform/Text.h"

extern char** environ;

namespace platform {

namespace {

bool Fail(int code) {
    SetLastErrorCode(code);
    return false;
}

bool Spawn(const std::string& path, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    if (argv.empty()) argv.push_back(const_cast<char*>(path.c_str()));
    argv.push_back(nullptr);

    // The child starts with no blocked signals and default handlers, whatever the game set.
    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0) return Fail(ENOMEM);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int r = posix_spawn(&pid, path.c_str(), nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (r != 0) return Fail(r);
    // Nobody waits for the programs we start; reap them so that they leave no zombies.
    std::thread([pid] {
        int status;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

bool HasScheme(std::u16string_view address, std::u16string_view scheme) {
    return address.size() > scheme.size() && CompareNoCase(address.substr(0, scheme.size()), scheme) == 0;
}

}  // namespace

bool StartProcess(std::u16string_view absolutePath, const std::vector<std::u16string>& args) {
    const std::string path = NativePath(absolutePath, PathLookup::Exact);
    if (path.empty() || path[0] != '/') return Fail(EINVAL);
    std::vector<std::string> native;
    native.reserve(args.size());
    for (const std::u16string& a : args) native.push_back(ToUtf8(a));
    return Spawn(path, native);
}

bool OpenAddress(std::u16string_view address) {
    if (!HasScheme(address, u"http://") && !HasScheme(address, u"https://") &&
        !HasScheme(address, u"file://")) {
        return Fail(EINVAL);
    }
    for (char16_t c : address) {
        if (c < 0x20 || c == 0x7F) return Fail(EINVAL);
    }
    for (const char* opener : {"/usr/bin/xdg-open", "/bin/xdg-open"}) {
        if (::access(opener, X_OK) == 0) return Spawn(opener, {"xdg-open", ToUtf8(address)});
    }
    return Fail(ENOENT);
}

}  // namespace platform

namespace platform {

std::string GetEnvironmentValue(const char* name) {
    const char* value = name ? std::getenv(name) : nullptr;
    return value ? std::string(value) : std::string();
}

}  // namespace platform
