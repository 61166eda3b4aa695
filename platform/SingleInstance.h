// The single-instance guard: a flock()ed lock file named after the mutex name and the user id,
// in $XDG_RUNTIME_DIR (else /tmp), opened with O_NOFOLLOW so that no other user can hold it.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

class SingleInstanceLock {
public:
    SingleInstanceLock() = default;
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    enum class Result { Acquired, AlreadyHeld, Failed };
    // Creates the lock file and tries to take it without waiting.
    Result TryAcquire(std::u16string_view name);
    // After AlreadyHeld: waits up to timeoutMs for the holder to release it; true when taken.
    bool Wait(uint32_t timeoutMs);
    void Release();
    bool IsHeld() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};

}  // namespace platform
