// A weak reference to a pane: it answers null once the pane is deleted, however that happened
// (closed and emptied from the bin, deleted by its owner, or at shutdown). Whoever keeps a pane
// it does not own (an alert's answer, a registry of dialogs) keeps one of these instead of a
// raw pointer.
#pragma once

#include <memory>

#include "ui/core/Pane.h"

template <typename T>
class PaneRef {
public:
    PaneRef() = default;
    // Implicit: a pane pointer converts where a reference is kept.
    PaneRef(T* pane) : pane_(pane), life_(pane ? pane->Life() : nullptr) {}

    // Null once the pane was deleted.
    T* Get() const { return life_ && *life_ ? pane_ : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { *this = PaneRef(); }

private:
    T* pane_ = nullptr;
    std::shared_ptr<const bool> life_;
};
