/*
 * Keeps at most one record per worn slot, plus a static pointer to the instance in use. Set
 * replaces a whole record, so nothing of the slot's previous item survives. A pointer from Find
 * stays valid until that slot is removed or the instance is destroyed.
 */
#include "world/Equipment.h"

#include "platform/Text.h"

Equipment::Equipment() : records_(100) {}

Equipment::~Equipment() {
    // Destroying an instance that is no longer current leaves its successor in place.
    if (current_ == this) current_ = nullptr;
}

void Equipment::SetCurrent(Equipment* instance) { current_ = instance; }

Equipment* Equipment::GetCurrent() { return current_; }

const EquipmentRecord* Equipment::Find(uint8_t slot) const {
    const auto found = records_.find(slot);
    return found == records_.end() ? nullptr : &found->second;
}

void Equipment::Set(uint8_t slot, uint16_t icon, const char16_t* name, const char16_t* description, uint8_t flag,
                    uint8_t colorType, Color value) {
    if (!kRange.Admits(slot)) return;
    EquipmentRecord record;
    record.icon = icon;
    record.value = value;
    record.value.a = 255;
    record.colorType = colorType;
    platform::WCopy(record.name, EquipmentRecord::kMaxText + 1, name ? name : u"");
    platform::WCopy(record.description, EquipmentRecord::kMaxText + 1, description ? description : u"");
    record.flag = flag;
    records_[slot] = record;
}

void Equipment::Remove(uint8_t slot) {
    if (kRange.Admits(slot)) records_.erase(slot);
}
