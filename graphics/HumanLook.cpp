/*
 * Compares two looks field by field: identity first, then the colours, then the fields that count
 * only under a flag.
 */
#include "graphics/HumanLook.h"

bool HumanLook::LookEquals(const HumanLook& a, const HumanLook& b) {
    auto sameOrBothClear = [](const Color& x, const Color& y) { return x == y || (x.a == 0 && y.a == 0); };
    if (a.flags != b.flags || a.gender != b.gender || a.job != b.job || a.style != b.style || a.body != b.body ||
        a.hair != b.hair || a.weapon != b.weapon || a.shield != b.shield)
        return false;
    if (!(a.hairColor == b.hairColor) || !(a.weaponColor == b.weaponColor) || !(a.shieldColor == b.shieldColor))
        return false;
    if (!sameOrBothClear(a.bodyColor, b.bodyColor)) return false;
    // The flags were found equal above, so testing those of a decides for both looks.
    if ((a.flags & kOutlined) && !sameOrBothClear(a.outlineColor, b.outlineColor)) return false;
    if ((a.flags & kLastingEffect) && a.lastingEffect != b.lastingEffect) return false;
    return true;
}
