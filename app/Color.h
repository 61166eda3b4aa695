// A colour as the server, the skins and the drawing state carry it: 8 bits per channel and an
// alpha byte (255 opaque). Magenta (255, 0, 255, 255) stands for "no tint".
#pragma once

#include <cstdint>

struct Color {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    bool operator==(const Color&) const = default;
};
