// The one form of "a layer above answers here": a lower layer declares a link class (an
// interface deriving Link<itself>) and calls Get(); the layer above implements it, and the
// implementation is installed with Install, by the composition root in client/ (or by the
// implementing service itself for the span of its life), and taken out with Uninstall.
#pragma once

#include <atomic>

template <typename T>
class Link {
public:
    // The installed implementation, or null.
    static T* Get() { return current_.load(std::memory_order_acquire); }
    static void Install(T* link) { current_.store(link, std::memory_order_release); }
    // Only the installed one is taken out: a later installation stays.
    static void Uninstall(T* link) {
        T* expected = link;
        current_.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
    }

protected:
    Link() = default;
    ~Link() = default;

private:
    // Read from any thread (a packet is let go of where its event ends).
    static inline std::atomic<T*> current_{nullptr};
};
