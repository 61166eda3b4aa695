// The one form of "a layer above answers here": a lower layer declares a link class (an
// interface deriving Link<itself>) and calls Get(); the layer above implements it, and the
// implementation is installed with Install, by the composition root in client/ (or by the
// implementing service itself for the span of its life), and taken out with Uninstall or by
// its own destruction.
//
// Every call of a link has a do-nothing body answering "none", so that Get() answers a
// do-nothing link while nothing is installed and callers never test for null. A link that
// stands for a service which exists or not (the pane manager, the display, the map screen,
// the crash log sender, the script host), where "is there one" decides what the caller does,
// keeps its calls pure and is asked through Installed() instead; Get() does not compile for it.
#pragma once

#include <atomic>

template <typename T>
class Link {
public:
    // The installed implementation, or one that does nothing.
    static T& Get() {
        T* link = current_.load(std::memory_order_acquire);
        return link ? *link : None();
    }
    // The installed implementation, or null.
    static T* Installed() { return current_.load(std::memory_order_acquire); }
    static void Install(T* link) { current_.store(link, std::memory_order_release); }
    // Only the installed one is taken out: a later installation stays.
    static void Uninstall(T* link) {
        T* expected = link;
        current_.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
    }

protected:
    Link() = default;
    // An implementation that goes is never answered again. Only the address of the object is
    // taken (its T part is already gone), so the sanitizer's dynamic-type check is off here.
    __attribute__((no_sanitize("vptr"))) ~Link() { Uninstall(static_cast<T*>(this)); }
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

private:
    // Made on first need only: a link with pure calls never makes one.
    static T& None() {
        struct Nothing final : T {};
        static Nothing none;
        return none;
    }

    // Read from any thread (a packet is let go of where its event ends).
    static inline std::atomic<T*> current_{nullptr};
};
