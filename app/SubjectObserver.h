// Mixin of every object that sends or receives change notifications. The registrations live in
// the ChangeMan; a notification is delivered synchronously, on the calling thread, before
// Notify returns.
#pragma once

#include <cstdint>

class Message;

class SubjectObserver {
public:
    SubjectObserver() = default;
    virtual ~SubjectObserver();
    SubjectObserver(const SubjectObserver&) = delete;
    SubjectObserver& operator=(const SubjectObserver&) = delete;

    // Called on the subject. keepFlags 0 makes both objects drop their registrations when they
    // are destroyed; allCodes 1 registers for every code (code is then ignored).
    void Attach(SubjectObserver* observer, uint32_t code, int32_t keepFlags = 1, uint32_t allCodes = 0);
    // all 1 drops every code of the pair.
    void Detach(SubjectObserver* observer, uint32_t code, uint32_t all = 0);
    // The message stays the caller's; observers may add a reply to it.
    void Notify(Message* message);

    // Called on the observer; overrides pass the codes they do not handle to their base.
    virtual void OnNotify(SubjectObserver* subject, Message* message);

    bool IsRegistered() const { return registered_ != 0; }

private:
    uint32_t registered_ = 0;
};
