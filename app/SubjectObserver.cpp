/*
 * Forwards registrations and notifications to the ChangeMan instance, doing nothing when there is
 * none; the only state here is the mark that makes the destructor drop the object's registrations.
 */
#include "app/SubjectObserver.h"

#include "app/ChangeMan.h"

SubjectObserver::~SubjectObserver() {
    if (registered_ == 1) {
        if (ChangeMan* man = ChangeMan::Instance()) man->RemoveAll(this);
    }
}

void SubjectObserver::Attach(SubjectObserver* observer, uint32_t code, int32_t keepFlags, uint32_t allCodes) {
    // The mark is never cleared: a later Attach with keepFlags 1, or a Detach, still leaves
    // RemoveAll to the destructor.
    if (keepFlags == 0) {
        registered_ = 1;
        observer->registered_ = 1;
    }
    if (ChangeMan* man = ChangeMan::Instance()) man->Attach(this, observer, code, allCodes);
}

void SubjectObserver::Detach(SubjectObserver* observer, uint32_t code, uint32_t all) {
    if (ChangeMan* man = ChangeMan::Instance()) man->Detach(this, observer, code, all);
}

void SubjectObserver::Notify(Message* message) {
    if (ChangeMan* man = ChangeMan::Instance()) man->Notify(this, message);
}

void SubjectObserver::OnNotify(SubjectObserver*, Message*) {}
