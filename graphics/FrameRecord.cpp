/*
 * Finds which cells of a canvas need drawing again by hashing the operations that reach each cell
 * and comparing the hashes with those of the frame before. Begin sizes and resets the grid, Add
 * and AddAll fold keys into it, and Finish compares, keeps the new hashes for next time and
 * answers with rectangles or with a whole redraw. Between Finish and the next Begin, Add and
 * AddAll do nothing.
 */
#include "graphics/FrameRecord.h"

#include <algorithm>

namespace {

// Past this share of changed cells, or this many separate parts, a whole frame costs less than
// drawing the parts: every operation is tried against every part.
constexpr int32_t kWholeShareOf = 2;
constexpr size_t kMostParts = 48;
// Runs of changed cells this many cells apart are drawn as one part.
constexpr int32_t kJoinGap = 1;
constexpr uint64_t kCellStart = 0x243F6A8885A308D3ull;

// The multiplication after each key makes the result depend on order, so two overlapping
// operations that swap places change the cell.
uint64_t MixCell(uint64_t cell, uint64_t key) { return (cell ^ key) * 0x9FB21C651E98DF25ull + 0x2545F4914F6CDD1Dull; }

}  // namespace

void FrameRecord::Begin(int32_t width, int32_t height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        // Rounded up: a width of 100 gives 7 columns, the last only 4 pixels wide.
        columns_ = (width + kCell - 1) / kCell;
        rows_ = (height + kCell - 1) / kCell;
        previousValid_ = false;
    }
    cells_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), kCellStart);
    recording_ = true;
    unknown_ = false;
}

void FrameRecord::Add(const Rect& area, uint64_t key) {
    if (!recording_) return;
    const int32_t top = std::max(area.top, 0), bottom = std::min(area.bottom, height_);
    const int32_t left = std::max(area.left, 0), right = std::min(area.right, width_);
    if (bottom <= top || right <= left) return;
    // bottom and right are exclusive: a right of 32 ends in column 1, not 2.
    const int32_t rowTo = (bottom - 1) / kCell, columnTo = (right - 1) / kCell;
    for (int32_t row = top / kCell; row <= rowTo; ++row) {
        uint64_t* cell = cells_.data() + static_cast<size_t>(row) * static_cast<size_t>(columns_);
        for (int32_t column = left / kCell; column <= columnTo; ++column) cell[column] = MixCell(cell[column], key);
    }
}

void FrameRecord::AddAll(uint64_t key) {
    if (!recording_) return;
    for (uint64_t& cell : cells_) cell = MixCell(cell, key);
}

bool FrameRecord::Finish(std::vector<Rect>& damage) {
    damage.clear();
    mostlyChanged_ = false;
    const bool wasRecording = recording_;
    recording_ = false;
    const bool comparable = wasRecording && previousValid_ && !unknown_ && previous_.size() == cells_.size();
    // From here previous_ holds this frame and cells_ the one before it; the comparisons below
    // read both.
    previous_.swap(cells_);
    previousValid_ = wasRecording && !unknown_;
    if (!comparable) return false;

    size_t changed = 0;
    for (size_t i = 0; i < cells_.size(); ++i) changed += cells_[i] != previous_[i];
    if (changed == 0) return true;
    // With 100 cells, 50 changed still go as parts and 51 ask for a whole frame.
    if (static_cast<int64_t>(changed) * kWholeShareOf > static_cast<int64_t>(cells_.size())) {
        mostlyChanged_ = true;
        return false;
    }

    // Runs along each row of cells; a run right under one of the same columns extends it.
    for (int32_t row = 0; row < rows_; ++row) {
        const size_t base = static_cast<size_t>(row) * static_cast<size_t>(columns_);
        for (int32_t column = 0; column < columns_;) {
            if (cells_[base + column] == previous_[base + column]) {
                ++column;
                continue;
            }
            int32_t end = column + 1;
            // Changed cells 3 and 5 become one run that takes in the clean cell 4; cells 3 and 6
            // stay apart.
            for (int32_t next = end; next < columns_ && next <= end + kJoinGap; ++next)
                if (cells_[base + next] != previous_[base + next]) end = next + 1;
            const Rect run{row * kCell, column * kCell, std::min((row + 1) * kCell, height_),
                           std::min(end * kCell, width_)};
            const auto above = std::find_if(damage.begin(), damage.end(), [&](const Rect& part) {
                return part.bottom == run.top && part.left == run.left && part.right == run.right;
            });
            if (above != damage.end()) {
                above->bottom = run.bottom;
            } else if (damage.size() == kMostParts) {
                damage.clear();
                mostlyChanged_ = true;
                return false;
            } else {
                damage.push_back(run);
            }
            column = end;
        }
    }
    return true;
}
