// Stored callbacks of a member function, owned by whoever holds them (an alert calls its answer
// object with the button's answer and deletes it). The one- and two-parameter kinds pass their
// bound arguments after the value.
#pragma once

#include <cstddef>
#include <cstdint>

class FunctionObject {
public:
    virtual ~FunctionObject() = default;
    virtual void Call(uint32_t value) = 0;
    virtual size_t GetSize() const = 0;
};

template <typename T>
class PlainMemberFunctionObject : public FunctionObject {
public:
    using Member = void (T::*)(uint32_t);
    PlainMemberFunctionObject(T* object, Member member) : object_(object), member_(member) {}
    void Call(uint32_t value) override { (object_->*member_)(value); }
    size_t GetSize() const override { return sizeof(*this); }

private:
    T* object_;
    Member member_;
};

template <typename T, typename P>
class SingleParamMemberFunctionObject : public FunctionObject {
public:
    using Member = void (T::*)(uint32_t, P);
    SingleParamMemberFunctionObject(T* object, Member member, P param)
        : object_(object), member_(member), param_(param) {}
    void Call(uint32_t value) override { (object_->*member_)(value, param_); }
    size_t GetSize() const override { return sizeof(*this); }

private:
    T* object_;
    Member member_;
    P param_;
};

template <typename T, typename P1, typename P2>
class DoubleParamMemberFunctionObject : public FunctionObject {
public:
    using Member = void (T::*)(uint32_t, P1, P2);
    DoubleParamMemberFunctionObject(T* object, Member member, P1 param1, P2 param2)
        : object_(object), member_(member), param1_(param1), param2_(param2) {}
    void Call(uint32_t value) override { (object_->*member_)(value, param1_, param2_); }
    size_t GetSize() const override { return sizeof(*this); }

private:
    T* object_;
    Member member_;
    P1 param1_;
    P2 param2_;
};
