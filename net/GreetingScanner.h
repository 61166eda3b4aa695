// Reads the server's greeting from the raw bytes of a new connection: ESC, then 'S' (text
// armour) or 'C' (binary frames); the byte after the letter, in the same chunk or a later one,
// triggers the client's answer (SendHello). The front-end panes share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

class GreetingScanner {
public:
    enum class Framing { None, Text, Binary };

    // Examines one chunk; the framing when this chunk triggers the answer (the rest of the
    // chunk is then ignored), else None. The state carries over between chunks.
    Framing Scan(const uint8_t* bytes, size_t n);
    void Reset() { state_ = 0; }
    int GetState() const { return state_; }

private:
    // 0 waiting for ESC, 1 ESC seen, 2 ESC 'S' seen, 3 ESC 'C' seen.
    int state_ = 0;
};

// The client's answer to the greeting: raw mode off, the framing, a flush of the socket thread,
// the tag "Pelno" as one payload, beforeVersion (the crash logs of earlier runs), then the
// version message.
// beforeTag runs after the flush, before the tag.
void SendHello(GreetingScanner::Framing framing, const std::function<void()>& beforeVersion = {},
               const std::function<void()>& beforeTag = {});
