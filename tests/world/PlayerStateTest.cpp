// The player's numbered slots, status record, worn equipment and lasting spells.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/LanguageMan.h"
#include "net/packets/SStatusPacket.h"
#include "world/Equipment.h"
#include "world/LastingSpellInventory.h"
#include "world/SlotBased.h"
#include "world/Status.h"

namespace {

// Logs its deletion, so that a test sees which entries a container deleted and when.
class Entry : public LObject {
public:
    // The log is held by reference, so it must outlive the entries that write to it.
    Entry(int tag, std::vector<int>& deleted) : tag_(tag), deleted_(deleted) {}
    ~Entry() override { deleted_.push_back(tag_); }

private:
    int tag_;
    std::vector<int>& deleted_;
};

// Lists slots in the iterator's order and includes those that hold null, which Find cannot tell
// from free ones.
std::vector<int> Slots(const SlotBased& slots) {
    std::vector<int> out;
    for (SlotIterator it(slots); !it.AtEnd(); it.Next()) out.push_back(it.GetSlot());
    return out;
}

TEST(SlotBased, OwnsItsEntriesAndBoundsNothingByItsCount) {
    // Declared outside the inner block because the container's destructor deletes the last
    // entries, and they still write their tags here.
    std::vector<int> deleted;
    {
        SlotBased slots(&LObject::classRecord, 90);
        EXPECT_TRUE(SlotIterator(slots).AtEnd());
        slots.Set(12, new Entry(12, deleted));
        slots.Set(3, new Entry(3, deleted));
        slots.Set(200, new Entry(200, deleted));  // past the count: stored all the same
        slots.Set(7, nullptr);
        EXPECT_EQ(Slots(slots), (std::vector<int>{3, 7, 12, 200}));
        EXPECT_EQ(slots.Find(7), nullptr) << "occupied by null";
        EXPECT_EQ(slots.Find(8), nullptr);
        EXPECT_NE(slots.Find(200), nullptr);

        auto* replacement = new Entry(13, deleted);
        slots.Set(12, replacement);
        EXPECT_EQ(deleted, std::vector<int>{12}) << "the old entry goes when the slot is set again";
        EXPECT_EQ(slots.Find(12), replacement);
        slots.Remove(8);  // free: nothing
        slots.Remove(7);  // holds null: freed
        slots.Remove(3);
        EXPECT_EQ(deleted, (std::vector<int>{12, 3}));
        EXPECT_EQ(Slots(slots), (std::vector<int>{12, 200}));
        SlotIterator it(slots);
        EXPECT_EQ(it.GetObject(), replacement);
    }
    // Tag 13 sits in slot 12, so it goes before the entry in slot 200.
    EXPECT_EQ(deleted, (std::vector<int>{12, 3, 13, 200})) << "the rest in ascending slot order";
}

// MaxNameLength is global and one test changes it. The value is saved when the fixture is built
// and put back after the test, so that other tests keep their limit.
class StatusRecord : public ::testing::Test {
protected:
    void TearDown() override { MaxNameLength = saved_; }

    // Every block, each field a value of its own.
    static SStatusPacket Full() {
        SStatusPacket p;
        p.flags = SStatusPacket::kMaxima | SStatusPacket::kPoints | SStatusPacket::kExperience |
                  SStatusPacket::kText | SStatusPacket::kSwitch7 | SStatusPacket::kSwitch0;
        p.level = 9;
        p.maxHit = 100;
        p.maxMana = 50;
        p.maxStamina = 70;
        p.words1[0] = 0xB0B0;
        p.words1[1] = 0xA0A0;
        p.bytes1[0] = 0x33;
        p.bytes1[1] = 0x44;
        p.words2[0] = 0xD0D0;
        p.words2[1] = 0xE0E0;
        for (int i = 0; i < 5; ++i) p.abilities[i] = static_cast<uint8_t>(10 + i);
        // The sixth ability byte is read as signed: 0xFE becomes -2 in signedGrade.
        p.abilities[5] = 0xFE;
        p.number = 123456;
        // Two bits for each grade, read from the lowest pair upwards: 01 is hit, 11 mana, 01
        // stamina, then 10, 00, 11, 01 and 10 for the five abilities.
        p.grades = 0b10'01'11'00'10'01'11'01;  // hit 1, mana 3, stamina 1, abilities 2 0 3 1 2
        p.bytes2[0] = 6;
        p.bytes2[1] = 0x81;
        p.bytes2[2] = 0x82;
        // Another signed byte: 0xF0 is 240 unsigned and -16 in signedValueK.
        p.bytes2[3] = 0xF0;
        p.bytes2[4] = 1;
        p.hit = 90;
        p.mana = 60;  // above the maximum
        p.stamina = 70;
        p.experience = 1000;
        p.experienceWord = 0x1234;
        p.experienceNext = 2000;
        for (int i = 0; i < 5; ++i) p.textBytes[i] = static_cast<uint8_t>(i + 1);
        p.text = u"Resting";
        return p;
    }
    int saved_ = MaxNameLength;
};

TEST_F(StatusRecord, TheNameIsCutToTheLanguagesLimit) {
    for (int limit : {6, 12}) {
        // Set before the Status is built, since its constructor cuts the name.
        MaxNameLength = limit;
        Status status(u"ABCDEFGHIJKLMNOPQRST");
        EXPECT_EQ(std::u16string(status.GetName()), std::u16string(u"ABCDEFGHIJKLMNOPQRST").substr(0, limit));
        EXPECT_EQ(Status::Instance(), &status);
    }
    // Each Status of the loop was destroyed at the end of its pass, and its destructor cleared the
    // instance.
    EXPECT_EQ(Status::Instance(), nullptr);
}

TEST_F(StatusRecord, UpdateCopiesEveryBlockToItsField) {
    Status status(u"me");
    status.Update(Full());
    EXPECT_TRUE(status.IsFreeMovement());
    EXPECT_EQ(status.flagBit1, 0);
    EXPECT_EQ(status.flagBit0, 1);
    EXPECT_EQ(status.level, 9);
    EXPECT_EQ(status.hitMax, 100u);
    EXPECT_EQ(status.valueB, 0xB0B0);
    EXPECT_EQ(status.valueA, 0xA0A0);
    EXPECT_EQ(status.byteJ, 0x33);
    EXPECT_EQ(status.byteI, 0x44);
    EXPECT_EQ(status.valueD, 0xD0D0);
    EXPECT_EQ(status.valueE, 0xE0E0);
    EXPECT_EQ(status.abilities[4], 14);
    EXPECT_EQ(status.signedGrade, -2);
    EXPECT_EQ(status.valueF, 123456u);
    EXPECT_EQ(std::vector<int>({status.hitGrade, status.manaGrade, status.staminaGrade}), (std::vector<int>{1, 3, 1}));
    EXPECT_EQ(std::vector<int>(status.abilityGrades, status.abilityGrades + 5), (std::vector<int>{2, 0, 3, 1, 2}));
    EXPECT_EQ(status.bonusPoints, 6);
    EXPECT_EQ(status.byteG, 0x81);
    EXPECT_EQ(status.byteH, 0x82);
    EXPECT_EQ(status.signedValueK, -16);
    EXPECT_EQ(status.quickAnswer, 1);
    EXPECT_EQ(status.hit, 90u);
    EXPECT_EQ(status.mana, 50u) << "kept at the maximum";
    EXPECT_EQ(status.stamina, 70u);
    EXPECT_EQ(status.valueL, 1000u);
    EXPECT_EQ(status.valueM, 0x1234u);
    EXPECT_EQ(status.valueN, 2000u);
    EXPECT_EQ(status.bytesPT[4], 5);
    EXPECT_EQ(std::u16string(status.GetStatusText()), u"Resting");
    // No block reaches this field: it is still 0 after an update with all of them.
    EXPECT_EQ(status.valueC, 0);
}

TEST_F(StatusRecord, MaximaAndPointsClampInEitherOrderAndAbsentBlocksStay) {
    Status status(u"me");
    status.Update(Full());

    SStatusPacket lower = Full();
    // With kMaxima alone the packet's hit of 90 is not copied. The stored 90 is lowered because
    // the new maximum is 40.
    lower.flags = SStatusPacket::kMaxima;
    lower.maxHit = 40;
    status.Update(lower);
    EXPECT_EQ(status.hit, 40u) << "a lower maximum lowers the current value";
    EXPECT_EQ(status.valueL, 1000u);
    // kSwitch7 was set in the first update and is missing from this one.
    EXPECT_FALSE(status.IsFreeMovement()) << "the flag bits are always copied";

    // Current values without new maxima are held to the stored ones: hit 500 becomes 40 and
    // stamina 71 becomes 70, while mana 7 is below its maximum of 50 and stays.
    SStatusPacket points;
    points.flags = SStatusPacket::kPoints;
    points.hit = 500;
    points.mana = 7;
    points.stamina = 71;
    status.Update(points);
    EXPECT_EQ(status.hit, 40u);
    EXPECT_EQ(status.mana, 7u);
    EXPECT_EQ(status.stamina, 70u);

    // A packet with no block at all still rewrites the flag bits: bit 1 turns on and bit 0 off,
    // while level, mana and text keep their values.
    SStatusPacket flagsOnly;
    flagsOnly.flags = SStatusPacket::kSwitch1;
    status.Update(flagsOnly);
    EXPECT_EQ(status.flagBit1, 1);
    EXPECT_EQ(status.flagBit0, 0);
    EXPECT_EQ(status.level, 9);
    EXPECT_EQ(status.mana, 7u);
    EXPECT_EQ(std::u16string(status.GetStatusText()), u"Resting");

    SStatusPacket longText;
    longText.flags = SStatusPacket::kText;
    longText.text = std::u16string(400, u't');
    status.Update(longText);
    // The 400 characters are cut to kMaxText.
    EXPECT_EQ(std::u16string(status.GetStatusText()).size(), Status::kMaxText);
}

TEST(Equipment, SlotsRecordsAndTheCurrentInstance) {
    EXPECT_TRUE(Equipment::IsValidSlot(0));
    EXPECT_TRUE(Equipment::IsValidSlot(16));
    EXPECT_FALSE(Equipment::IsValidSlot(17));
    EXPECT_FALSE(Equipment::IsValidSlot(255));
    {
        auto worn = std::make_unique<Equipment>();
        Equipment::SetCurrent(worn.get());
        EXPECT_EQ(Equipment::GetCurrent(), worn.get());
        const std::u16string longText(300, u'x');
        worn->Set(3, 7, u"Cap", u"Old", 1, 2, Color{1, 2, 3, 0});
        // Setting an occupied slot replaces the whole record. The name of 300 characters is cut to
        // 255, the null description becomes an empty text and the colour's fourth part, given as
        // 0, is stored as 255.
        worn->Set(3, 9, longText.c_str(), nullptr, 4, 5, Color{10, 20, 30, 0});
        const EquipmentRecord* record = worn->Find(3);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->icon, 9);
        EXPECT_EQ(std::u16string(record->name).size(), 255u);
        EXPECT_EQ(record->description[0], 0);
        EXPECT_EQ(record->flag, 4);
        EXPECT_EQ(record->colorType, 5);
        EXPECT_EQ(record->value, (Color{10, 20, 30, 255}));
        worn->Remove(3);
        // Removing from a slot that holds nothing is allowed.
        worn->Remove(4);
        EXPECT_EQ(worn->Find(3), nullptr);

        // Destroyed before worn, being declared after it, so worn is still the current equipment
        // at that moment.
        Equipment other;  // not current: its end leaves the current one alone
    }
    EXPECT_EQ(Equipment::GetCurrent(), nullptr) << "the current equipment cleared itself";
}

TEST(LastingSpells, ByIdWithSignedRemainingTime) {
    LastingSpellInventory spells;
    LastingSpell first;
    first.icon = 4;
    first.remaining = 3000;
    LastingSpell second = first;
    second.icon = 5;
    EXPECT_TRUE(spells.Add(9, first));
    EXPECT_TRUE(spells.Add(2, first));
    EXPECT_FALSE(spells.Add(9, second)) << "a present id keeps its first record";
    LastingSpell out;
    ASSERT_TRUE(spells.Get(9, out));
    EXPECT_EQ(out.icon, 4);
    // Id 9 was added first, yet 2 comes first: the records are ordered by id.
    EXPECT_EQ(spells.GetSpells().begin()->first, 2u);

    // Time may run below zero: 3000 - 5000 leaves -2000, and the spell stays until it is removed
    // by its id.
    EXPECT_TRUE(spells.SubtractTime(9, 5000));
    int64_t remaining = 0;
    ASSERT_TRUE(spells.GetRemainingTime(9, remaining));
    EXPECT_EQ(remaining, -2000);
    // An id that is not present makes the calls return false; SubtractTime does not create a
    // record for it.
    EXPECT_FALSE(spells.SubtractTime(1, 5));
    EXPECT_FALSE(spells.GetRemainingTime(1, remaining));
    EXPECT_FALSE(spells.Get(1, out));
    EXPECT_TRUE(spells.Remove(9));
    EXPECT_FALSE(spells.Remove(9));
    spells.Clear();
    EXPECT_FALSE(spells.Get(2, out));
}

}  // namespace
