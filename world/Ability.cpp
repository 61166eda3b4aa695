/*
 * Builds named value pairs, a null name becoming empty, and gives their container its slot range.
 */
#include "world/Ability.h"

#include "platform/Text.h"

DEFINE_CLASS_RECORD(AbilityEntry, LObject)

AbilityEntry::AbilityEntry(const char16_t* name, uint8_t first, uint8_t second) : first_(first), second_(second) {
    platform::WCopy(name_, kMaxName + 1, name ? name : u"");
}

Ability::Ability() : SlotBased(&AbilityEntry::classRecord, kRange) {}
