// Server messages the main loop held back for a later pass, in the order they came. It owns
// them until they are taken and frees those never taken, as the queue they came from would.
#pragma once

#include <cstddef>
#include <deque>
#include <utility>

#include "platform/Window.h"

class HeldMessages {
public:
    // More than this and the loop takes nothing more off the window's queue until some are
    // handled: the socket's own posts then meet the queue's limit, which bounds what a server
    // can make the client keep.
    static constexpr size_t kCapacity = 4096;

    HeldMessages() = default;
    ~HeldMessages() { Release(); }
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;

    bool IsEmpty() const { return records_.empty(); }
    bool IsFull() const { return records_.size() >= kCapacity; }
    size_t Count() const { return records_.size(); }
    void Hold(platform::WindowMessage&& message) { records_.push_back(std::move(message)); }
    // The oldest; only when not empty.
    platform::WindowMessage Take();
    // Frees what every held record still owns.
    void Release();

private:
    std::deque<platform::WindowMessage> records_;
};
