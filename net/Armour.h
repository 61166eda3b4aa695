// The text armour: a payload as lines of printable characters. A line is '*' (first) or '+'
// (further), the sender's digit, the group count ('1'..':'), up to 10 groups of 4 characters
// (3 bytes each, 6 bits per character from ';'), then ',' and LF, or '.' and LF on the last.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class ArmourWriter {
public:
    static constexpr size_t kGroupsPerLine = 10;
    static constexpr size_t kBytesPerLine = 3 * kGroupsPerLine;
    // '*', digit, count, 40 characters, '.' and LF.
    static constexpr size_t kMaxLine = 3 + 4 * kGroupsPerLine + 2;

    // Writes the next line of a payload (n >= 1 bytes) starting at *offset into line, advances
    // *offset and the digit; the line's length. The message is done when *offset reaches n.
    size_t WriteLine(const uint8_t* payload, size_t n, size_t* offset, char* line);
    // The whole message into out (LinesSize bytes); its size.
    size_t Write(const uint8_t* payload, size_t n, char* out);
    static size_t LinesSize(size_t n);

    void Reset() { digit_ = 0; }
    uint8_t GetDigit() const { return digit_; }

private:
    uint8_t digit_ = 0;
};

// Collects characters from '*' to '.', then checks the line headers and decodes the groups.
class ArmourReader {
public:
    static constexpr size_t kMaxCollected = 16382;
    static constexpr size_t kBufferSize = 16384;

    // Takes characters until a message is decoded; returns how many it took. *done tells
    // whether a payload is ready (Payload, Length), valid until the next call. A rejected
    // message yields nothing.
    size_t Feed(const uint8_t* data, size_t n, bool* done);
    void Reset();

    const uint8_t* Payload() const { return decoded_.data(); }
    size_t Length() const { return length_; }
    uint8_t GetDigit() const { return digit_; }

private:
    bool Decode();

    std::array<uint8_t, kBufferSize> collected_{};
    size_t count_ = 0;
    std::array<uint8_t, kBufferSize> decoded_{};
    size_t length_ = 0;
    uint8_t digit_ = 0;
};
