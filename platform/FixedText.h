// Text built in a caller's buffer without allocating or calling the C library's formatter, so
// that a fault handler can use it. Always NUL-terminated; what does not fit is cut off.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

class FixedText {
public:
    FixedText(char* buffer, size_t capacity);

    FixedText& Put(std::string_view text);
    FixedText& Put(char c);
    // Upper-case hexadecimal, at least `digits` digits.
    FixedText& Hex(uint64_t value, int digits);
    FixedText& Dec(int64_t value);
    // Bytes outside printable ASCII become '?': reports are plain ASCII.
    FixedText& PutAscii(std::string_view text);

    size_t Length() const { return length_; }
    const char* Data() const { return buffer_; }
    // Drops everything after the first n characters.
    void Truncate(size_t n);

private:
    char* buffer_;
    size_t capacity_;
    size_t length_ = 0;
};

}  // namespace platform
