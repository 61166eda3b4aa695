// The name of a sprite (archive slot, entry, object of the sprite file) and what to draw of it:
// a frame directly, or one element of one action.
#pragma once

#include <cstdint>

struct YPFObject {
    uint32_t slot = 0;
    uint32_t entry = 0;
    uint16_t object = 0;

    YPFObject() = default;
    YPFObject(uint32_t s, uint32_t e, uint16_t o) : slot(s), entry(e), object(o) {}
    void Set(uint32_t s, uint32_t e, uint16_t o) {
        slot = s;
        entry = e;
        object = o;
    }
};

struct YPFDrawInfo {
    uint32_t direct = 1;
    uint16_t frame = 0;
    uint16_t action = 0;
    uint16_t element = 0;
};
