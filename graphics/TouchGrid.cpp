/*
 * Keeps one byte per 16 x 16 cell, 0 or 1, to tell which parts of a canvas were written. Grids on
 * the same canvas form a linked list that starts at the canvas, and Mark and MarkAll pass along it
 * from the grid they are called on. While all_ is set the bytes are out of date and are not
 * consulted; otherwise touched_ equals the number of cells holding 1, so code that changes cells
 * must adjust it too.
 */
#include "graphics/TouchGrid.h"

#include <algorithm>

#include "graphics/Canvas.h"

// Leaves the list first, so that neither the canvas nor another grid keeps a pointer to a
// destroyed grid.
TouchGrid::~TouchGrid() { Forget(); }

void TouchGrid::Watch(Canvas* canvas) {
    // Watching the same canvas again keeps the grid's place in the list and only takes the size
    // anew and clears the marks. Linking it a second time would make it its own successor.
    if (canvas != canvas_) {
        Forget();
        canvas_ = canvas;
        if (canvas_) {
            next_ = canvas_->GetTouchGrid();
            canvas_->SetTouchGrid(this);
        }
    }
    width_ = canvas_ ? canvas_->GetWidth() : 0;
    height_ = canvas_ ? canvas_->GetHeight() : 0;
    // Rounded up so that a partial cell at the edge counts: a width of 800 gives 50 columns, 810
    // gives 51.
    columns_ = (width_ + kCell - 1) / kCell;
    rows_ = (height_ + kCell - 1) / kCell;
    cells_.assign(static_cast<size_t>(columns_) * rows_, 0);
    touched_ = 0;
    all_ = false;
}

void TouchGrid::Forget() {
    if (canvas_) {
        // Out of the canvas's chain of grids, wherever in it this one stands.
        if (canvas_->GetTouchGrid() == this) {
            canvas_->SetTouchGrid(next_);
        } else {
            for (TouchGrid* grid = canvas_->GetTouchGrid(); grid; grid = grid->next_)
                if (grid->next_ == this) {
                    grid->next_ = next_;
                    break;
                }
        }
    }
    canvas_ = nullptr;
    next_ = nullptr;
    cells_.clear();
    touched_ = 0;
    all_ = false;
}

void TouchGrid::MarkAll() {
    for (TouchGrid* grid = this; grid; grid = grid->next_) grid->all_ = true;
}

void TouchGrid::MarkInOthers() {
    if (!canvas_) return;
    // Starts from the canvas's first grid, since next_ alone would miss the grids standing before
    // this one.
    for (TouchGrid* grid = canvas_->GetTouchGrid(); grid; grid = grid->next_) {
        if (grid == this || grid->all_) continue;
        // A grid that began watching before the canvas changed size counts it all.
        if (all_ || grid->cells_.size() != cells_.size() || grid->columns_ != columns_) {
            grid->all_ = true;
            continue;
        }
        size_t added = 0;
        uint8_t* const to = grid->cells_.data();
        const uint8_t* const from = cells_.data();
        for (size_t cell = 0; cell < cells_.size(); ++cell) {
            // Adds 1 only where this grid has a mark and the other has none, so cells marked in
            // both are not counted twice.
            added += from[cell] & (to[cell] ^ 1u);
            to[cell] |= from[cell];
        }
        grid->touched_ += added;
    }
}

void TouchGrid::Mark(const Rect& area) {
    for (TouchGrid* grid = this; grid; grid = grid->next_) grid->MarkOwn(area);
}

void TouchGrid::MarkOwn(const Rect& area) {
    if (all_) return;
    const int32_t top = std::max(area.top, 0), left = std::max(area.left, 0);
    const int32_t bottom = std::min(area.bottom, height_), right = std::min(area.right, width_);
    if (bottom <= top || right <= left) return;
    // Counted in a local: the cells are bytes, which may alias the member, so a member count
    // would be stored and loaded again on every cell.
    size_t added = 0;
    // The right edge is exclusive, hence the - 1: left 10 and right 32 mark columns 0 and 1, while
    // right 33 also marks column 2.
    const int32_t firstColumn = left / kCell, lastColumn = (right - 1) / kCell;
    uint8_t* const cells = cells_.data();
    const size_t columns = static_cast<size_t>(columns_);
    for (int32_t row = top / kCell; row <= (bottom - 1) / kCell; ++row) {
        uint8_t* cell = cells + static_cast<size_t>(row) * columns;
        for (int32_t column = firstColumn; column <= lastColumn; ++column) {
            added += cell[column] ^ 1u;
            cell[column] = 1;
        }
    }
    touched_ += added;
}

size_t TouchGrid::UnmarkInside(const Rect& area) {
    // Cells wholly inside: an edge cell may hold pixels outside the area.
    const int32_t firstRow = (std::max(area.top, 0) + kCell - 1) / kCell;
    // Rounds up while the end rounds down: an area from 10 to 50 on a wider canvas clears columns
    // 1 and 2, which are pixels 16 to 47.
    const int32_t firstColumn = (std::max(area.left, 0) + kCell - 1) / kCell;
    // A cell cut short by the canvas's edge counts as inside when the area reaches that edge.
    const int32_t endRow = area.bottom >= height_ ? rows_ : std::max(area.bottom, 0) / kCell;
    const int32_t endColumn = area.right >= width_ ? columns_ : std::max(area.right, 0) / kCell;
    if (firstRow >= endRow || firstColumn >= endColumn) return 0;
    // One flag cannot express all but some, so it is written out as marked cells before any are
    // cleared. This comes after the check for an empty range, so an area holding no whole cell
    // leaves the flag alone.
    if (all_) {
        std::fill(cells_.begin(), cells_.end(), uint8_t{1});
        touched_ = cells_.size();
        all_ = false;
    }
    size_t cleared = 0;
    for (int32_t row = firstRow; row < endRow; ++row) {
        uint8_t* cell = &cells_[static_cast<size_t>(row) * columns_];
        for (int32_t column = firstColumn; column < endColumn; ++column) {
            cleared += cell[column];
            cell[column] = 0;
        }
    }
    touched_ -= cleared;
    return cleared;
}

bool TouchGrid::IsRowTouched(int32_t row) const {
    if (row < 0 || row >= rows_) return false;
    if (all_) return true;
    const uint8_t* cell = &cells_[static_cast<size_t>(row) * columns_];
    return std::any_of(cell, cell + columns_, [](uint8_t touched) { return touched != 0; });
}

std::vector<Rect> TouchGrid::GetTouchedRuns(int32_t joinGap) const {
    std::vector<Rect> runs;
    GetTouchedRuns(joinGap, runs);
    return runs;
}

void TouchGrid::GetTouchedRuns(int32_t joinGap, std::vector<Rect>& runs) const {
    runs.clear();
    if (all_) {
        if (width_ > 0 && height_ > 0) runs.push_back(Rect{0, 0, height_, width_});
        return;
    }
    for (int32_t row = 0; row < rows_; ++row) {
        const uint8_t* cell = &cells_[static_cast<size_t>(row) * columns_];
        for (int32_t column = 0; column < columns_;) {
            if (!cell[column]) {
                ++column;
                continue;
            }
            const int32_t first = column;
            int32_t last = column;
            // Goes on until more than joinGap untouched cells follow each other. With joinGap 1,
            // the cells 1 0 1 0 0 1 give a run over columns 0 to 2, ended by the second 0 in a
            // row, and another at column 5.
            for (int32_t gap = 0; column < columns_ && gap <= joinGap; ++column) {
                if (!cell[column]) {
                    ++gap;
                    continue;
                }
                gap = 0;
                last = column;
            }
            // Steps back to just after the last touched cell, so the gap that ended the run is not
            // part of its rectangle.
            column = last + 1;
            runs.push_back(Rect{row * kCell, first * kCell, std::min((row + 1) * kCell, height_),
                                std::min(column * kCell, width_)});
        }
    }
}
