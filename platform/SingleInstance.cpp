#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/Text.h"

namespace platform {

namespace {

// The user's runtime folder when there is one, else /tmp.
std::string LockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st;
    if (runtime && runtime[0] == '/' && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) return runtime;
    return "/tmp";
}

// The lock file's name: the mutex name with anything but letters, digits, '.', '-' and '_'
// replaced, so that the name can never reach outside the folder, then the user id.
std::string LockFileName(std::u16string_view name) {
    std::string safe;
    for (char16_t c : name) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                           (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'_';
        safe.push_back(plain ? static_cast<char>(c) : '_');
    }
    if (safe.empty() || safe[0] == '.') safe.insert(safe.begin(), '_');
    return safe + "." + std::to_string(::geteuid()) + ".lock";
}

bool TryLock(int fd, bool& wouldBlock) {
    wouldBlock = false;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        wouldBlock = errno == EWOULDBLOCK;
        SetLastErrorCode(errno);
        return false;
    }
}

}  // namespace

SingleInstanceLock::~SingleInstanceLock() { Release(); }

SingleInstanceLock::Result SingleInstanceLock::TryAcquire(std::u16string_view name) {
    Release();
    const std::string path = LockFolder() + "/" + LockFileName(name);
    // O_NOFOLLOW: a symbolic link planted under our name is refused rather than followed.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        SetLastErrorCode(errno);
        return Result::Failed;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        // Someone else's file under our name could be held by them for ever.
        SetLastErrorCode(EPERM);
        ::close(fd);
        return Result::Failed;
    }
    fd_ = fd;
    bool wouldBlock;
    if (TryLock(fd_, wouldBlock)) {
        held_ = true;
        return Result::Acquired;
    }
    if (wouldBlock) return Result::AlreadyHeld;
    ::close(fd_);
    fd_ = -1;
    return Result::Failed;
}

bool SingleInstanceLock::Wait(uint32_t timeoutMs) {
    if (held_) return true;
    if (fd_ < 0) {
        SetLastErrorCode(EBADF);
        return false;
    }
    const uint32_t start = TickCount();
    for (;;) {
        bool wouldBlock;
        if (TryLock(fd_, wouldBlock)) {
            held_ = true;
            return true;
        }
        if (!wouldBlock) return false;
        const uint32_t elapsed = TickCount() - start;
        if (elapsed >= timeoutMs) return false;
        Sleep(std::min<uint32_t>(20, timeoutMs - elapsed));
    }
}

void SingleInstanceLock::Release() {
    if (fd_ >= 0) {
        // The file stays: removing it would let a waiter lock a name that a newcomer recreates.
        if (held_) ::flock(fd_, LOCK_UN);
        ::close(fd_);
        fd_ = -1;
    }
    held_ = false;
}

}  // namespace platform
