// The palette of list cells and tooltips: class 2 opaque black, class 6 translucent black,
// classes 3, 4 and 5 a table of eight colours each (the item colour types), every other class
// opaque white. An index above 7 for classes 3 to 5 gives that table's entry 7.
#pragma once

#include <cstdint>

#include "app/Color.h"

Color GetColorOfType(uint8_t colourClass, uint8_t index);
