/*
 * Text grows one character at a time through Put(char), which holds back one byte for the
 * terminator, so the other writers need no bounds check of their own: a buffer of 4 takes three
 * characters.
 */
#include "platform/FixedText.h"

namespace platform {

FixedText::FixedText(char* buffer, size_t capacity) : buffer_(buffer), capacity_(capacity) {
    if (capacity_) buffer_[0] = 0;
}

FixedText& FixedText::Put(char c) {
    if (length_ + 1 < capacity_) {
        buffer_[length_++] = c;
        buffer_[length_] = 0;
    }
    return *this;
}

FixedText& FixedText::Put(std::string_view text) {
    for (char c : text) Put(c);
    return *this;
}

FixedText& FixedText::PutAscii(std::string_view text) {
    for (char c : text) Put(c >= 0x20 && c < 0x7F ? c : '?');
    return *this;
}

FixedText& FixedText::Hex(uint64_t value, int digits) {
    char out[16];
    int n = 0;
    // Runs once even for 0, which gives one digit.
    do {
        out[n++] = "0123456789ABCDEF"[value & 15];
        value >>= 4;
    } while (value && n < 16);
    while (n < digits && n < 16) out[n++] = '0';
    while (n) Put(out[--n]);
    return *this;
}

FixedText& FixedText::Dec(int64_t value) {
    if (value < 0) Put('-');
    // Negated as unsigned, because the lowest int64_t has no positive counterpart: it becomes
    // 9223372036854775808, whose 19 digits fit in out.
    uint64_t v = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    char out[20];
    int n = 0;
    do {
        out[n++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    while (n) Put(out[--n]);
    return *this;
}

void FixedText::Truncate(size_t n) {
    if (n < length_) {
        length_ = n;
        if (capacity_) buffer_[length_] = 0;
    }
}

}  // namespace platform
