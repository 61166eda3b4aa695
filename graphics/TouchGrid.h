// Where a canvas has been written since a moment, in cells of 16 x 16 pixels: a picture laid
// down whole at that moment needs bringing back only in the cells touched since. The canvas
// marks every write of its own (draws, fills, depth clears) by the rectangle it may change, and a
// lock of its pixels by others (who may write anywhere), a new surface or a lost one as the whole.
// Several grids may watch one canvas, each from its own moment: every write reaches them all.
#pragma once

#include <cstdint>
#include <vector>

#include "app/Geometry.h"

class Canvas;

class TouchGrid {
public:
    static constexpr int32_t kCell = 16;

    TouchGrid() = default;
    ~TouchGrid();
    TouchGrid(const TouchGrid&) = delete;
    TouchGrid& operator=(const TouchGrid&) = delete;

    // Records the canvas's writes from now on, nothing touched yet; the canvas watched before
    // is let go. The other grids watching the canvas keep watching it.
    void Watch(Canvas* canvas);
    // Records nothing more; the canvas going away lets go of it too.
    void Forget();
    Canvas* GetCanvas() const { return canvas_; }

    // Also marks the other grids watching the same canvas.
    void Mark(const Rect& area);
    void MarkAll();
    // This grid only: counts everything touched, so the writes that follow cost it nothing.
    void MarkAllOwn() { all_ = true; }
    // This grid only: marks area's cells; or counts the cells wholly inside area untouched,
    // returning how many of them were touched.
    void MarkOwn(const Rect& area);
    size_t UnmarkInside(const Rect& area);
    // The cells this grid holds touched become touched in the other grids watching the same
    // canvas (this one unchanged): who puts back exactly what this grid saw written tells the
    // others so in one pass.
    void MarkInOthers();
    bool IsAllTouched() const { return all_; }
    // Touched cells, counting all when everything is.
    size_t GetTouchedCount() const { return all_ ? cells_.size() : touched_; }
    size_t GetCellCount() const { return cells_.size(); }
    // Rows of cells, and whether one holds a touched cell.
    int32_t GetRowCount() const { return rows_; }
    bool IsRowTouched(int32_t row) const;
    // The touched cells as rectangles of the canvas: runs of cells along each row of cells, cut
    // to the canvas; two runs with at most joinGap untouched cells between them are one.
    std::vector<Rect> GetTouchedRuns(int32_t joinGap = 0) const;
    // The same into runs (emptied first), whose room is kept for the next call.
    void GetTouchedRuns(int32_t joinGap, std::vector<Rect>& runs) const;

private:
    Canvas* canvas_ = nullptr;
    // The next grid watching the same canvas, which the canvas's marks reach after this one.
    TouchGrid* next_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t columns_ = 0;
    int32_t rows_ = 0;
    std::vector<uint8_t> cells_;
    size_t touched_ = 0;
    bool all_ = false;
};
