/*
 * Passes slots within the range and reports the others on standard error.
 */
#include "world/SlotRange.h"

#include <cstdio>

bool SlotRange::Admits(int32_t slot) const {
    if (Holds(slot)) return true;
    std::fprintf(stderr, "%s: slot %d is outside %u..%u; ignored\n", container, slot, first, last);
    return false;
}
