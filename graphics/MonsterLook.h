// The appearance of a monster, copied whole, and the naming of its sprite file.
#pragma once

#include <cstdint>

#include "app/Color.h"

struct MonsterLook {
    enum : uint32_t { kSecondColour = 0x1, kHidden = 0x2, kLastingEffect = 0x10 };

    // 16384 + 10 x (archive slot - 214) + entry.
    uint16_t imageCode = 0;
    uint32_t flags = 0;
    // Multiplied over the sprite's colour layer.
    Color bodyColor;
    // The brighten pass of kSecondColour.
    Color secondColor;
    uint16_t lastingEffect = 0;
    // Of a hidden monster: bit 0 fully transparent, bit 1 revealed, bit 2 pulsing.
    uint8_t visibility = 0;

    // The visibility flags are not compared; the second colour only when it is on and either
    // has alpha, the lasting effect only when it is on.
    bool operator==(const MonsterLook& other) const;
};

// The sprite of an image code: archive slot and entry, signed division toward zero (codes below
// 16384 give numbers below the monster archives, which callers refuse).
struct MonsterSprite {
    static constexpr uint16_t kFirstCode = 16384;
    static constexpr uint16_t kLastCode = 16643;
    static int32_t ImageGroup(uint16_t code) { return (static_cast<int32_t>(code) - kFirstCode) / 10 + 214; }
    static int32_t ImageIndex(uint16_t code) {
        const int32_t c = static_cast<int32_t>(code) - kFirstCode;
        return c - 10 * (c / 10);
    }
    static bool IsValid(uint16_t code) { return code >= kFirstCode && code <= kLastCode; }
};
