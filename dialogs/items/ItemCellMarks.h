// How a cell of an item grid is marked over its picture: the selected cell gets a 2-px frame, the
// cell a dragged item would drop on a red fill.
#pragma once

#include "app/Geometry.h"

namespace itemcells {

// `cell` in screen coordinates; draws in the current canvas, if any.
void DrawCellMarks(const Rect& cell, bool selected, bool dropTarget);

}  // namespace itemcells
