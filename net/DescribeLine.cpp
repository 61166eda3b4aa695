/*
 * Builds the line by appending fields, with Separate called before a field to add the space where
 * one is due. open_ marks that a brace was just opened, so the first field inside follows it
 * directly.
 */
#include "net/DescribeLine.h"

#include "platform/Text.h"

void DescribeLine::Separate() {
    if (!line_.empty() && !open_) line_ += ' ';
    open_ = false;
}

void DescribeLine::Number(uint32_t value) {
    Separate();
    line_ += std::to_string(value);
}

void DescribeLine::Text(std::u16string_view text) {
    Separate();
    static constexpr char kHex[] = "0123456789abcdef";
    line_ += '"';
    for (const char c : platform::ToUtf8(text)) {
        // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for control characters; a tab
        // becomes \x09.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            line_ += '\\';
            line_ += c;
        } else if (u < 0x20 || u == 0x7F) {
            line_ += "\\x";
            line_ += kHex[u >> 4];
            line_ += kHex[u & 15];
        } else {
            line_ += c;
        }
    }
    line_ += '"';
}

void DescribeLine::Bytes(const uint8_t* data, size_t n) {
    if (n == 0) return;
    Separate();
    static constexpr char kHex[] = "0123456789abcdef";
    for (size_t i = 0; i < n; ++i) {
        line_ += kHex[data[i] >> 4];
        line_ += kHex[data[i] & 15];
    }
}

void DescribeLine::Secret() {
    Separate();
    line_ += "***";
}

void DescribeLine::BeginBlock() {
    Separate();
    line_ += '{';
    open_ = true;
}

void DescribeLine::EndBlock() {
    // Matters for an empty block: a field after {} still gets its space.
    open_ = false;
    line_ += '}';
}
