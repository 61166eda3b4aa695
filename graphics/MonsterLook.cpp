/*
 * Compares the unconditional fields first; flags are equal after that, so testing this side's
 * flags is enough for the optional fields.
 */
#include "graphics/MonsterLook.h"

bool MonsterLook::operator==(const MonsterLook& other) const {
    if (imageCode != other.imageCode || flags != other.flags || !(bodyColor == other.bodyColor)) return false;
    if ((flags & kSecondColour) && (secondColor.a != 0 || other.secondColor.a != 0) &&
        !(secondColor == other.secondColor))
        return false;
    if ((flags & kLastingEffect) && lastingEffect != other.lastingEffect) return false;
    return true;
}
