// The slot numbers a container of the player's state numbers its entries in. The server names a
// slot in one byte, so any of 0..255 can arrive; a slot outside the container's numbers is named
// on standard error and ignored, and the dialogs that lay out cells by slot never meet it.
#pragma once

#include <cstdint>

struct SlotRange {
    // How the line on standard error names the container.
    const char* container;
    uint8_t first;
    uint8_t last;

    constexpr bool Holds(int32_t slot) const { return slot >= first && slot <= last; }
    constexpr uint8_t Count() const { return static_cast<uint8_t>(last - first + 1); }
    // Holds, and when it does not, says so on standard error.
    bool Admits(int32_t slot) const;
};
