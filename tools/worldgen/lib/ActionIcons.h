// Icon.dat entry 6: the skill icons (object 0, frame = icon number) and after them the action
// icons of the script item lists (objects 1 to 7, one frame and one state each, object = icon
// code).
#pragma once

#include "tools/worldgen/lib/YPFWriter.h"

namespace worldgen {

constexpr int kActionIconObjects = 7;

Bytes BuildSkillIconEntry();

}  // namespace worldgen
