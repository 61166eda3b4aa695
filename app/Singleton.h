// Base of every service class: the one instance of T is reachable through Singleton<T>::Instance
// from the moment T's construction starts (so T's constructor may already create objects that
// reach T) until T's destruction has ended. A second instance silently replaces the pointer.
#pragma once

template <typename T>
class Singleton {
public:
    static T* Instance() { return instance_; }

protected:
    // The cast to T happens while T is not yet (or no longer) constructed: only its address is
    // taken, never its members, so the sanitizer's dynamic-type check is off here.
    __attribute__((no_sanitize("vptr"))) Singleton() { instance_ = static_cast<T*>(this); }
    // Only the instance that is still published clears the pointer, so destroying a replaced
    // instance never hides the live one.
    __attribute__((no_sanitize("vptr"))) virtual ~Singleton() {
        if (instance_ == static_cast<T*>(this)) instance_ = nullptr;
    }
    // The instance stops being the published one before its destruction: a pane handed to the
    // deferred-delete bin while its own handler still runs is gone for everyone else at once.
    __attribute__((no_sanitize("vptr"))) void Unpublish() {
        if (instance_ == static_cast<T*>(this)) instance_ = nullptr;
    }
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

private:
    static inline T* instance_ = nullptr;
};
