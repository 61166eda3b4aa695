// The appearance of a character, copied whole between the server's messages, the character, the
// dialogs and the character image library.
#pragma once

#include <cstdint>

#include "app/Color.h"

struct HumanLook {
    enum : uint32_t {
        kOutlined = 0x1,
        kHidden = 0x2,
        // Stands in state 16 + direction; the image library also hides weapon and shield with it.
        kAltStance = 0x4,
        kLastingEffect = 0x10,
        kMonsterForm = 0x800,
        kRestricted = 0x1000,
        kShopOpen = 0x2000,
    };

    uint32_t flags = 0;
    uint8_t gender = 0;  // 0 male
    uint8_t job = 0;
    uint8_t style = 0;
    // Body number, or the monster form number under kMonsterForm.
    uint16_t body = 0;
    Color bodyColor;
    uint8_t hair = 0;
    // In monster form the tint of the monster's colour layer.
    Color hairColor;
    uint8_t weapon = 0;  // 0 none
    uint8_t shield = 0;  // 0 none
    Color weaponColor;
    Color shieldColor;
    Color outlineColor;
    uint16_t lastingEffect = 0;
    uint8_t secondFlags = 0;

    // Same identity and colours; body colours (and outline colours of an outlined look) that are
    // both without alpha count as equal, and the lasting effect counts only when it is on.
    static bool LookEquals(const HumanLook& a, const HumanLook& b);
};

// A colour draws a tint layer when it has alpha and is not magenta (the "no tint" colour).
inline bool IsTint(const Color& c) {
    return c.a != 0 && !(c.r == 255 && c.g == 0 && c.b == 255 && c.a == 255);
}
