/*
 * Holds objects given to Put until Flush deletes them, swapping sets first so that destructors
 * calling Put fill the other set.
 */
#include "app/BlackHole.h"

DEFINE_CLASS_RECORD(BlackHole, LObject)

BlackHole::BlackHole() : current_(&first_) {
    first_.reserve(100);
    second_.reserve(100);
}

// Repeats because deleting objects may put in new ones.
BlackHole::~BlackHole() {
    while (!current_->empty()) Flush();
}

void BlackHole::Put(LObject* object) { current_->insert(object); }

void BlackHole::Flush() {
    Set* old = current_;
    current_ = old == &first_ ? &second_ : &first_;
    for (LObject* object : *old) delete object;
    old->clear();
}
