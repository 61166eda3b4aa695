// Colours the drawing and text tests pass as tints and text colours.
#pragma once

#include "app/Color.h"

namespace testsupport {

inline constexpr Color kWhite{255, 255, 255, 255};
inline constexpr Color kBlack{0, 0, 0, 255};
inline constexpr Color kRed{255, 0, 0, 255};
inline constexpr Color kBlue{0, 0, 255, 255};
inline constexpr Color kMagenta{255, 0, 255, 255};

}  // namespace testsupport
