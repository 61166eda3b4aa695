// Failures of system services are thrown by pointer (throw new Win32Error) and caught as
// Error* by the entry point and the worker-thread loop, which describe them as text. Both catch
// std::bad_alloc too, the exhaustion of operator new, and describe it with
// DescribeOutOfMemory.
#pragma once

#include <cstdint>

class Error {
public:
    // Callers provide at least 2048 units; the description is always NUL-terminated.
    static constexpr int kDescriptionCapacity = 2048;
    virtual void GetDescription(char16_t* buffer) const = 0;
    // Virtual so that deleting a derived error through an Error* is well defined.
    virtual ~Error() = default;
};

// A failed system call. The code is the errno value of the failing call.
class Win32Error : public Error {
public:
    // Takes the calling thread's last error (errno) at this moment.
    Win32Error();
    explicit Win32Error(uint32_t code) : code_(code) {}
    uint32_t GetCode() const { return code_; }
    void GetDescription(char16_t* buffer) const override;

private:
    uint32_t code_;
};

// A failed call of the display layer.
class DDError : public Error {
public:
    explicit DDError(int32_t result) : result_(result) {}
    int32_t GetResult() const { return result_; }
    void GetDescription(char16_t* buffer) const override;

private:
    int32_t result_;
};

// The text shown for an exhausted heap: that of a failed system call with ENOMEM.
void DescribeOutOfMemory(char16_t* buffer);
