/*
 * Puts payloads into binary frames and takes them out of a byte stream again. The writer keeps
 * nothing; the reader is a state machine whose state, length and index survive from one chunk to
 * the next. Feed stops after a finished payload, so the caller handles it and calls again with the
 * rest of the chunk.
 */
#include "net/Frame.h"

#include <algorithm>
#include <cstring>

size_t FrameWriter::Write(const uint8_t* payload, size_t n, uint8_t* out) {
    out[0] = kMarker;
    // Only the low 16 bits of n go out, high byte first: 300 becomes 0x01 0x2C.
    out[1] = static_cast<uint8_t>(n >> 8);
    out[2] = static_cast<uint8_t>(n);
    std::memcpy(out + kHeaderSize, payload, n);
    return n + kHeaderSize;
}

void FrameReader::Reset() {
    state_ = State::Outside;
    length_ = 0;
    index_ = 0;
}

size_t FrameReader::Feed(const uint8_t* data, size_t n, bool* done) {
    *done = false;
    size_t i = 0;
    while (i < n) {
        switch (state_) {
        case State::Outside: {
            const void* marker = std::memchr(data + i, FrameWriter::kMarker, n - i);
            if (!marker) return n;
            i = static_cast<size_t>(static_cast<const uint8_t*>(marker) - data) + 1;
            state_ = State::LengthHigh;
            length_ = 0;
            index_ = 0;
            break;
        }
        case State::LengthHigh:
            length_ = size_t{data[i++]} << 8;
            state_ = State::LengthLow;
            break;
        case State::LengthLow:
            length_ |= data[i++];
            index_ = 0;
            if (length_ == 0) {
                state_ = State::Outside;
            } else {
                state_ = length_ > kMaxPayload ? State::Skipping : State::Payload;
            }
            break;
        case State::Payload: {
            const size_t take = std::min(n - i, length_ - index_);
            std::memcpy(buffer_.data() + index_, data + i, take);
            index_ += take;
            i += take;
            if (index_ == length_) {
                // kMaxPayload is one below the buffer size, so this zero fits even after the
                // longest payload; Length does not count it.
                buffer_[length_] = 0;
                state_ = State::Outside;
                *done = true;
                return i;
            }
            break;
        }
        case State::Skipping: {
            // Nothing is copied here, index_ only counts: a length of 20000 passes over 20000
            // bytes, over several chunks if need be.
            const size_t take = std::min(n - i, length_ - index_);
            index_ += take;
            i += take;
            if (index_ == length_) Reset();
            break;
        }
        }
    }
    return i;
}
