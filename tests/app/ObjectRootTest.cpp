/*
 * Checks class records that answer kinship questions at run time: a record leads to its base's
 * record, and IsKindOf and IsDerivedFrom look for a wanted record's address along that chain. A
 * record may also carry a factory, which Create calls to make an object. Small local classes
 * supply the cases, with a factory, without one, without a record of their own and on a separate
 * branch. The last test fills a record at run time and sends it through the same calls.
 */
#include <gtest/gtest.h>

#include "app/LObject.h"

namespace {

class Base : public LObject {
public:
    DECLARE_CLASS_RECORD()
};
DEFINE_CLASS_RECORD(Base, LObject)

class Creatable : public Base {
public:
    DECLARE_CLASS_RECORD()
    int value = 42;
};
DEFINE_CREATABLE_CLASS_RECORD(Creatable, Base)

// Declares no record of its own: answers with its base's.
class Plain : public Creatable {};

class Unrelated : public LObject {
public:
    DECLARE_CLASS_RECORD()
};
DEFINE_CLASS_RECORD(Unrelated, LObject)

TEST(ObjectRoot, IsKindOfWalksTheBaseChain) {
    Creatable object;
    EXPECT_TRUE(object.IsKindOf(&Creatable::classRecord));
    EXPECT_TRUE(object.IsKindOf(&Base::classRecord));
    EXPECT_TRUE(object.IsKindOf(&LObject::classRecord));
    EXPECT_FALSE(object.IsKindOf(&Unrelated::classRecord));

    Plain plain;
    EXPECT_EQ(plain.GetClass(), &Creatable::classRecord);

    Unrelated unrelated;
    EXPECT_TRUE(unrelated.IsKindOf(&LObject::classRecord));
    EXPECT_FALSE(unrelated.IsKindOf(&Base::classRecord));
}

TEST(ObjectRoot, IsDerivedFromANullRecordIsFalse) {
    EXPECT_FALSE(ClassRecord::IsDerivedFrom(nullptr, &LObject::classRecord));
    // Null derives from nothing, so two equal null pointers are no match, while a real record
    // counts as derived from itself.
    EXPECT_FALSE(ClassRecord::IsDerivedFrom(nullptr, nullptr));
    EXPECT_TRUE(ClassRecord::IsDerivedFrom(&LObject::classRecord, &LObject::classRecord));
}

TEST(ObjectRoot, CreateUsesTheFactoryOrGivesNull) {
    LObject* made = ClassRecord::Create(&Creatable::classRecord);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetClass(), &Creatable::classRecord);
    EXPECT_EQ(static_cast<Creatable*>(made)->value, 42);
    // Create hands the object over to its caller, which has to delete it.
    delete made;

    EXPECT_EQ(ClassRecord::Create(&Base::classRecord), nullptr);
    EXPECT_EQ(ClassRecord::Create(&LObject::classRecord), nullptr);
    EXPECT_EQ(ClassRecord::Create(nullptr), nullptr);
}

TEST(ObjectRoot, InitFillsARecordAtRunTime) {
    ClassRecord record{};
    ClassRecord* result = ClassRecord::Init(&record, []() -> LObject* { return new Unrelated(); },
                                            &Unrelated::classRecord);
    EXPECT_EQ(result, &record);
    EXPECT_TRUE(ClassRecord::IsDerivedFrom(&record, &LObject::classRecord));
    LObject* made = ClassRecord::Create(&record);
    ASSERT_NE(made, nullptr);
    // The object answers with the record of the class the factory built, not with the record
    // passed to Create.
    EXPECT_TRUE(made->IsKindOf(&Unrelated::classRecord));
    delete made;
}

}  // namespace
