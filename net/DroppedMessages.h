// The server messages the socket could make nothing of: a type no message class is registered
// for, or bytes its class could not decipher or decode. Each type is named on standard error
// the first time it is dropped and with its count when the connection ends, so a server that
// sends thousands of them costs a line or two, never a flood of lines.
#pragma once

#include <array>
#include <cstdint>

class DroppedMessages {
public:
    enum class Reason : uint8_t { UnknownType, Undecodable };

    // Counts the message; the first of its type and reason is logged at once.
    void Note(uint8_t type, Reason reason);
    // How many of the type were dropped for the reason since the last report.
    uint32_t Count(uint8_t type, Reason reason) const { return counts_[Index(reason)][type]; }
    // Logs the counts of the types dropped more than once, and starts counting afresh.
    void Report();

private:
    static constexpr size_t kReasons = 2;
    static size_t Index(Reason reason) { return static_cast<size_t>(reason); }

    std::array<std::array<uint32_t, 256>, kReasons> counts_{};
};
