// The root of the program's own classes and their run-time class records: creation of an
// object from its record (the packet factory) and is-kind-of tests.
#pragma once

class LObject;

struct ClassRecord {
    using Factory = LObject* (*)();

    Factory factory;
    const ClassRecord* base;

    static ClassRecord* Init(ClassRecord* record, Factory factory, const ClassRecord* base);
    // A new object of the record's class, or null when the class has no factory.
    static LObject* Create(const ClassRecord* record);
    // True when target is the record itself or one of its bases; false for a null record.
    static bool IsDerivedFrom(const ClassRecord* record, const ClassRecord* target);
};

class LObject {
public:
    virtual ~LObject() = default;
    virtual const ClassRecord* GetClass() const { return &classRecord; }
    bool IsKindOf(const ClassRecord* record) const {
        return ClassRecord::IsDerivedFrom(GetClass(), record);
    }

    static const ClassRecord classRecord;
};

// Gives a class its own record. The records are constant-initialised, so they are complete
// before any code runs, whatever the order of the static initialisers.
#define DECLARE_CLASS_RECORD()                     \
    static const ClassRecord classRecord;          \
    const ClassRecord* GetClass() const override { \
        return &classRecord;                       \
    }

#define DEFINE_CLASS_RECORD(Class, Base) \
    constinit const ClassRecord Class::classRecord{nullptr, &Base::classRecord};

// A record whose factory makes a default-constructed object (the packet classes).
#define DEFINE_CREATABLE_CLASS_RECORD(Class, Base)                                             \
    constinit const ClassRecord Class::classRecord{[]() -> LObject* { return new Class(); }, \
                                                   &Base::classRecord};
