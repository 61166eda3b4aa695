// The binary frame: 0xAA, the payload length big-endian in 2 bytes, the payload.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class FrameWriter {
public:
    static constexpr uint8_t kMarker = 0xAA;
    static constexpr size_t kHeaderSize = 3;

    // Writes the frame of a payload of 1 to 65535 bytes into out (n + 3 bytes); its size.
    static size_t Write(const uint8_t* payload, size_t n, uint8_t* out);
};

// Reassembles payloads from a byte stream split anywhere. Bytes outside a frame other than the
// marker are skipped. A frame whose length is 0 or does not fit the buffer is passed over,
// exactly its bytes, so the stream stays in step.
class FrameReader {
public:
    static constexpr size_t kBufferSize = 16384;
    static constexpr size_t kMaxPayload = kBufferSize - 1;

    // Takes bytes until a payload is complete; returns how many it took. *done tells whether a
    // payload is ready (Payload, Length), which stays valid until the next call.
    size_t Feed(const uint8_t* data, size_t n, bool* done);
    // Forgets any frame half read.
    void Reset();

    const uint8_t* Payload() const { return buffer_.data(); }
    size_t Length() const { return length_; }
    bool InFrame() const { return state_ != State::Outside; }

private:
    enum class State { Outside, LengthHigh, LengthLow, Payload, Skipping };

    State state_ = State::Outside;
    size_t length_ = 0;
    size_t index_ = 0;
    std::array<uint8_t, kBufferSize> buffer_{};
};
