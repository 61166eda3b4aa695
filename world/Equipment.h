// The items the player's character wears, by equipment slot 0..16. One instance is current
// while a game is in progress; it stops being current when it is destroyed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "app/Color.h"
#include "world/SlotRange.h"

struct EquipmentRecord {
    static constexpr size_t kMaxText = 255;

    uint16_t icon = 0;
    // The three bytes after the icon in the add-equipment message, as the item's tint (alpha 255).
    Color value;
    uint8_t colorType = 0;
    char16_t name[kMaxText + 1] = {};
    char16_t description[kMaxText + 1] = {};
    uint8_t flag = 0;
};

class Equipment {
public:
    static constexpr uint8_t kSlots = 17;
    static constexpr SlotRange kRange{"equipment", 0, kSlots - 1};

    Equipment();
    virtual ~Equipment();
    Equipment(const Equipment&) = delete;
    Equipment& operator=(const Equipment&) = delete;

    // The equipment of the game in progress, handed in by its owner (the game assembly, or a
    // test) and read by the map screen's messages and the dialogs; null outside a game.
    static void SetCurrent(Equipment* instance);
    static Equipment* GetCurrent();
    static bool IsValidSlot(uint8_t slot) { return slot < kSlots; }

    const EquipmentRecord* Find(uint8_t slot) const;
    // Replaces the slot's record; name and description are cut to 255 characters. Set and Remove
    // refuse a slot outside kRange (see SlotRange).
    void Set(uint8_t slot, uint16_t icon, const char16_t* name, const char16_t* description, uint8_t flag,
             uint8_t colorType, Color value);
    void Remove(uint8_t slot);

private:
    std::unordered_map<uint8_t, EquipmentRecord> records_;
    static inline Equipment* current_ = nullptr;
};
