/*
 * Stores lasting spells by id and tells through its return values whether the call found or
 * changed an entry. Time does not run here: the caller ages a spell with SubtractTime, and
 * reaching zero removes nothing.
 */
#include "world/LastingSpellInventory.h"

// An entry already present is kept as it was, so replacing a spell takes Remove first.
bool LastingSpellInventory::Add(uint32_t id, const LastingSpell& spell) { return spells_.emplace(id, spell).second; }

bool LastingSpellInventory::Remove(uint32_t id) { return spells_.erase(id) != 0; }

bool LastingSpellInventory::Get(uint32_t id, LastingSpell& out) const {
    const auto found = spells_.find(id);
    if (found == spells_.end()) return false;
    out = found->second;
    return true;
}

bool LastingSpellInventory::SubtractTime(uint32_t id, int64_t ms) {
    const auto found = spells_.find(id);
    if (found == spells_.end()) return false;
    // Wrapping arithmetic: a remaining time far past its end must not be undefined behaviour.
    found->second.remaining = static_cast<int64_t>(static_cast<uint64_t>(found->second.remaining) - static_cast<uint64_t>(ms));
    return true;
}

bool LastingSpellInventory::GetRemainingTime(uint32_t id, int64_t& out) const {
    const auto found = spells_.find(id);
    if (found == spells_.end()) return false;
    out = found->second.remaining;
    return true;
}
