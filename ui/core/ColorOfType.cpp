/*
 * Picks a colour without keeping any state: the class either names a constant or selects a row of
 * kTables, whose entries get their alpha of 255 on the way out.
 */
#include "ui/core/ColorOfType.h"

namespace {

struct Rgb {
    uint8_t r, g, b;
};

constexpr Rgb kTables[3][8] = {
    {{255, 255, 255}, {68, 75, 192}, {213, 108, 40}, {149, 107, 205},
     {98, 185, 117}, {85, 164, 195}, {167, 4, 7}, {109, 109, 109}},
    {{0, 0, 0}, {39, 84, 203}, {255, 85, 1}, {134, 84, 195},
     {62, 183, 56}, {55, 161, 185}, {198, 0, 1}, {119, 117, 118}},
    {{255, 255, 255}, {30, 0, 149}, {209, 105, 34}, {167, 128, 207},
     {110, 179, 112}, {102, 170, 183}, {203, 0, 2}, {145, 145, 145}},
};

}  // namespace

Color GetColorOfType(uint8_t colourClass, uint8_t index) {
    switch (colourClass) {
    case 2:
        return {0, 0, 0, 255};
    case 6:
        return {0, 0, 0, 192};
    case 3:
    case 4:
    case 5: {
        // Class 3 is row 0, so class 5 with index 9 reads kTables[2][7]. The index is unsigned and
        // needs a limit only at the top.
        const Rgb& c = kTables[colourClass - 3][index > 7 ? 7 : index];
        return {c.r, c.g, c.b, 255};
    }
    default:
        return {255, 255, 255, 255};
    }
}
