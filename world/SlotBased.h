// The player's numbered entries (abilities, actions, items): objects held under slot numbers
// 0..255, owned by the container. An owner that numbers its slots gives their range, and the
// container then holds nothing outside it; made with a count alone it bounds nothing by it. A
// slot may hold null and is then occupied all the same.
#pragma once

#include <cstdint>
#include <map>

#include "app/LObject.h"
#include "world/SlotRange.h"

class SlotBased : public LObject {
public:
    using Entries = std::map<uint8_t, LObject*>;

    SlotBased(const ClassRecord* entryClass, uint8_t slotCount);
    SlotBased(const ClassRecord* entryClass, SlotRange range);
    // Deletes every held object in ascending slot order.
    ~SlotBased() override;
    SlotBased(const SlotBased&) = delete;
    SlotBased& operator=(const SlotBased&) = delete;

    // Deletes the object the slot held, then stores obj (which may be null) in its place. A slot
    // outside the range is refused (see SlotRange) and obj deleted.
    void Set(uint8_t slot, LObject* obj);
    // A slot outside the range is refused as by Set.
    void Remove(uint8_t slot);
    // Null for a free slot and for a slot holding null.
    LObject* Find(uint8_t slot) const;

    const ClassRecord* GetEntryClass() const { return entryClass_; }
    uint8_t GetSlotCount() const { return slotCount_; }
    const SlotRange& GetRange() const { return range_; }
    const Entries& GetEntries() const { return entries_; }

private:
    const ClassRecord* entryClass_;
    uint8_t slotCount_;
    SlotRange range_;
    Entries entries_;
};

// Walks the occupied slots in ascending order; any change of the container invalidates it.
class SlotIterator : public LObject {
public:
    explicit SlotIterator(const SlotBased& container);

    void Next() { ++at_; }
    bool AtEnd() const { return at_ == end_; }
    uint8_t GetSlot() const { return at_->first; }
    LObject* GetObject() const { return at_->second; }

private:
    SlotBased::Entries::const_iterator at_;
    SlotBased::Entries::const_iterator end_;
};
