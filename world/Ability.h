// The player's abilities: slots 1..26 of named pairs of values, numbered from 1 as the other
// lists of the player are. No server message of this client fills them, so the container stays
// empty while the player is in the world.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/LObject.h"
#include "app/Singleton.h"
#include "world/SlotBased.h"

class AbilityEntry : public LObject {
public:
    DECLARE_CLASS_RECORD()

    static constexpr size_t kMaxName = 255;

    AbilityEntry(const char16_t* name, uint8_t first, uint8_t second);

    const char16_t* GetName() const { return name_; }
    uint8_t GetFirst() const { return first_; }
    uint8_t GetSecond() const { return second_; }

private:
    char16_t name_[kMaxName + 1] = {};
    uint8_t first_;
    uint8_t second_;
};

class Ability : public Singleton<Ability>, public SlotBased {
public:
    static constexpr SlotRange kRange{"abilities", 1, 26};

    Ability();
};
