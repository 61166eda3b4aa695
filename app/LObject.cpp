/*
 * Class records form a chain through their base pointers, which kind tests climb and object
 * creation reads for a factory.
 */
#include "app/LObject.h"

// The end of every chain: the null base stops the climb, and without a factory Create returns
// null.
constinit const ClassRecord LObject::classRecord{nullptr, nullptr};

ClassRecord* ClassRecord::Init(ClassRecord* record, Factory factory, const ClassRecord* base) {
    record->factory = factory;
    record->base = base;
    return record;
}

LObject* ClassRecord::Create(const ClassRecord* record) {
    return record && record->factory ? record->factory() : nullptr;
}

bool ClassRecord::IsDerivedFrom(const ClassRecord* record, const ClassRecord* target) {
    for (; record; record = record->base) {
        // Records are compared by address, so a class must have exactly one.
        if (record == target) return true;
    }
    return false;
}
