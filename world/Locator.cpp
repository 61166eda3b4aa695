/*
 * Compares two mouse targets by the fields their kind uses; objects match by address, not by
 * content.
 */
#include "world/Locator.h"

bool Locator::IsSame(const Locator& other) const {
    if (kind != other.kind) return false;
    switch (kind) {
        case Tile: return value == other.value && column == other.column;
        case Object: return object == other.object;
        case Direction: return value == other.value;
        default: return true;
    }
}
