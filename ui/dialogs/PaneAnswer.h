// The answer of an alert (or of a dimmer's time-out, a figure's action) that calls a member of
// the pane that asked. It holds its owner weakly: once the owner is deleted the call does
// nothing. An alert given such an answer closes, unanswered, when its owner closes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/FunctionObject.h"
#include "ui/core/PaneRef.h"

class PaneBoundAnswer : public FunctionObject {
public:
    // Null once the owner was deleted.
    virtual Pane* GetOwner() const = 0;
};

template <typename T>
class PaneAnswer : public PaneBoundAnswer {
public:
    using Member = void (T::*)(uint32_t);
    PaneAnswer(T* owner, Member member) : owner_(owner), member_(member) {}
    void Call(uint32_t value) override {
        if (T* owner = owner_.Get()) (owner->*member_)(value);
    }
    size_t GetSize() const override { return sizeof(*this); }
    Pane* GetOwner() const override { return owner_.Get(); }

private:
    PaneRef<T> owner_;
    Member member_;
};

// new PaneAnswer<T>(owner, member) without naming T.
template <typename T>
FunctionObject* AnswerTo(T* owner, void (T::*member)(uint32_t)) {
    return new PaneAnswer<T>(owner, member);
}
