/*
 * Owns objects in a map ordered by slot number: Set and Remove delete what they displace, and the
 * destructor deletes the rest.
 */
#include "world/SlotBased.h"

SlotBased::SlotBased(const ClassRecord* entryClass, uint8_t slotCount)
    : entryClass_(entryClass), slotCount_(slotCount), range_{"slots", 0, 255} {}

SlotBased::SlotBased(const ClassRecord* entryClass, SlotRange range)
    : entryClass_(entryClass), slotCount_(range.Count()), range_(range) {}

SlotBased::~SlotBased() {
    for (auto& entry : entries_) delete entry.second;
}

void SlotBased::Set(uint8_t slot, LObject* obj) {
    if (!range_.Admits(slot)) {
        delete obj;
        return;
    }
    Remove(slot);
    entries_.emplace(slot, obj);
}

void SlotBased::Remove(uint8_t slot) {
    if (!range_.Admits(slot)) return;
    const auto found = entries_.find(slot);
    if (found == entries_.end()) return;
    // The entry leaves the map before its object is deleted, so a destructor that looks this slot
    // up finds it free and not a pointer to an object being destroyed.
    LObject* held = found->second;
    entries_.erase(found);
    delete held;
}

LObject* SlotBased::Find(uint8_t slot) const {
    const auto found = entries_.find(slot);
    return found == entries_.end() ? nullptr : found->second;
}

SlotIterator::SlotIterator(const SlotBased& container)
    : at_(container.GetEntries().begin()), end_(container.GetEntries().end()) {}
