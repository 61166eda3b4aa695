// The spells and effects lasting on the player's character, by the server's id, ascending. The
// remaining time is signed: aging a spell past its end leaves it negative until it is removed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "app/LObject.h"
#include "app/Singleton.h"

struct LastingSpell {
    static constexpr size_t kMaxName = 255;

    // The kind: 0 a spell, 1 a skill (which icon set shows it).
    uint8_t firstValue = 0;
    uint16_t icon = 0;
    // The two bytes of the add message that nothing reads yet.
    uint16_t secondValue = 0;
    char16_t name[kMaxName + 1] = {};
    uint16_t thirdValue = 0;
    // Milliseconds.
    uint64_t duration = 0;
    int64_t remaining = 0;
};

class LastingSpellInventory : public Singleton<LastingSpellInventory>, public LObject {
public:
    // False, changing nothing, when the id is present.
    bool Add(uint32_t id, const LastingSpell& spell);
    bool Remove(uint32_t id);
    bool Get(uint32_t id, LastingSpell& out) const;
    bool SubtractTime(uint32_t id, int64_t ms);
    bool GetRemainingTime(uint32_t id, int64_t& out) const;
    void Clear() { spells_.clear(); }

    const std::map<uint32_t, LastingSpell>& GetSpells() const { return spells_; }

private:
    std::map<uint32_t, LastingSpell> spells_;
};
