/*
 * Draws the marks of one grid cell with translucent fills, the selection frame first and the drop
 * fill second, so a cell that is both shows red over its frame.
 */
#include "dialogs/items/ItemCellMarks.h"

#include "graphics/Canvas.h"

namespace itemcells {

namespace {

constexpr Color kSelection{21, 185, 183, 192};
constexpr Color kDropFill{255, 0, 0, 76};
constexpr int32_t kSelectionWidth = 2;

}  // namespace

void DrawCellMarks(const Rect& r, bool selected, bool dropTarget) {
    Canvas* canvas = Canvas::GetCurrent();
    if (!canvas) return;
    canvas->SetDrawMode(DrawMode::Normal);
    if (selected) {
        canvas->SetColor(kSelection);
        // Rects run top, left, bottom, right; a cell {0, 0, 33, 33} gets its bottom strip at {31,
        // 0, 33, 33}.
        const Rect edges[4] = {{r.top, r.left, r.top + kSelectionWidth, r.right},
                               {r.bottom - kSelectionWidth, r.left, r.bottom, r.right},
                               {r.top, r.left, r.bottom, r.left + kSelectionWidth},
                               {r.top, r.right - kSelectionWidth, r.bottom, r.right}};
        for (const Rect& edge : edges) canvas->FillRect(&edge);
    }
    if (dropTarget) {
        canvas->SetColor(kDropFill);
        canvas->FillRect(&r);
    }
}

}  // namespace itemcells
