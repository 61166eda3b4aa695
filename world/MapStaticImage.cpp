/*
 * Keeps the ground of a map as ready-made pictures of tile blocks and copies them to the current
 * canvas, so that a scrolling view repaints little. A grid of window cells names slots; a slot
 * owns one block canvas, and shows_ tells which block its picture holds. SetMap empties all of
 * this, SetOrigin places the window, and Scroll moves it tile by tile, scheduling blocks beyond
 * its edge that OnTimer paints before they are needed. Draw paints whatever still lacks a picture,
 * then copies the whole clip or, if nothing moved since the last draw, puts back only the cells
 * written over. After SetMap, SetOrigin has to come before scrolling.
 */
#include "world/MapStaticImage.h"

#include <algorithm>
#include <cstring>

#include "app/Application.h"
#include "graphics/ImagePool.h"
#include "graphics/SmallDepthCanvas.h"
#include "graphics/Surface.h"
#include "ui/core/PaneMan.h"
#include "world/MapData.h"

namespace {

// Rounds towards minus infinity, for a positive b. Plain division would put tile -1 in block 0
// beside tile 1; here FloorDiv(-1, 4) is -((1 + 3) / 4) = -1 and FloorDiv(-5, 4) is -2.
int32_t FloorDiv(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Step of the prefetch loop in bytes. A processor with another line size only loses speed, since a
// prefetch changes no data.
constexpr size_t kCacheLine = 64;
// How far ahead of the row being copied its sources and target are fetched.
constexpr int32_t kPrefetchRows = 4;

// The target's depth cells [from, to) along one axis for pixels [first, end) of a block whose
// corner pixel is at corner: cells are at half coordinates, the block's first cell on the target's
// cell holding its corner pixel, and both the block's cells and the target's bound the span.
struct CellSpan {
    // blockFirst may be negative when the block starts above or left of the target, while from is
    // never below 0. Subtracting blockFirst from a target cell gives the cell within the block.
    int32_t blockFirst, from, to;
};
// The start is rounded down and the end up, so a half-covered cell is taken whole. With corner -3
// and first 0, blockFirst is -2 and from is 0, so the copy starts at the block's cell 2. The span
// may come out with to at or below from; callers treat that as empty.
CellSpan CellsOf(int32_t first, int32_t end, int32_t corner, int32_t blockPixels, int32_t targetCells) {
    const int32_t blockFirst = FloorDiv(corner, 2);
    return CellSpan{blockFirst, std::max({FloorDiv(first, 2), blockFirst, 0}),
                    std::min({FloorDiv(end + 1, 2), blockFirst + blockPixels / 2, targetCells})};
}

std::unique_ptr<SmallDepthCanvas> MakeBlockCanvas(int32_t kind) {
    auto canvas = std::make_unique<SmallDepthCanvas>(MapStaticImage::kBlockWidth, MapStaticImage::kBlockHeight);
    canvas->Create(kind);
    return canvas;
}

// Asks for the cache lines of a run of bytes ahead of their use, for writing or for reading.
void PrefetchBytes(const void* start, size_t bytes, bool forWriting) {
    const auto* end = static_cast<const char*>(start) + bytes;
    // From the line the run begins in.
    const auto* p = static_cast<const char*>(start) - reinterpret_cast<uintptr_t>(start) % kCacheLine;
    // Starting at a line boundary matters for a run that straddles lines: 64 bytes from offset 60
    // touch two lines, and stepping from 60 itself would ask for just one.
    for (; p < end; p += kCacheLine) {
        // The read or write argument of the builtin must be a compile-time constant, hence two
        // calls instead of passing forWriting on.
        if (forWriting) __builtin_prefetch(p, 1, 3);
        else __builtin_prefetch(p, 0, 3);
    }
}

// Tells how a side's preload elements are indexed: by column along the north and south edges, by
// row along the east and west ones.
bool IsNorthSouth(uint32_t side) { return side == MapStaticImage::North || side == MapStaticImage::South; }

// Pauses the loader's idle queue for a scope, so that one row's requests reach it together.
class IdlePause {
public:
    // The pool is looked up once, so that the pause and the resume reach the same one. Without a
    // pool both do nothing.
    IdlePause() : pool_(ImagePool::Instance()) {
        if (pool_) pool_->PauseIdle();
    }
    ~IdlePause() {
        if (pool_) pool_->ResumeIdle();
    }
    // A copy would resume the queue a second time for a single pause.
    IdlePause(const IdlePause&) = delete;
    IdlePause& operator=(const IdlePause&) = delete;

private:
    ImagePool* pool_;
};

}  // namespace

// There are exactly as many slots as window cells, and a slot serves one cell at most, so a cell
// without a slot can always find a free one. The arrays are sized before SetMap, which fills them
// and may create the canvases in them.
MapStaticImage::MapStaticImage(const MapData* map, int32_t viewWidth, int32_t viewHeight, GroundSource* source)
    : source_(source), viewWidth_(viewWidth), viewHeight_(viewHeight), rows_(WindowBlocks(viewHeight)),
      columns_(WindowBlocks(viewWidth)) {
    const size_t cells = static_cast<size_t>(rows_) * columns_;
    grid_.assign(cells, -1);
    slotUsed_.assign(cells, 0);
    slots_.resize(cells);
    shows_.assign(cells, kNoBlock);
    for (uint32_t side = 0; side < 4; ++side) preload_[side].resize(static_cast<size_t>(IsNorthSouth(side) ? columns_ : rows_));
    SetMap(map);
}

// Forgets every block of the former map but keeps the canvases for reuse if their kind still fits.
// Setting the origin to kUnset tells SetOrigin that no cell is worth keeping. A null or empty map
// leaves zero rows or columns, and no canvases are made for it.
void MapStaticImage::SetMap(const MapData* map) {
    stale_ = true;
    CancelAll();
    map_ = map;
    // Rounds up, so a partly filled last block counts too: a height of 10 tiles gives (10 + 3) / 4
    // = 3 block rows.
    mapRows_ = map_ ? static_cast<int32_t>((map_->GetHeight() + 3) / 4) : 0;
    mapColumns_ = map_ ? static_cast<int32_t>((map_->GetWidth() + 3) / 4) : 0;
    MakePoint(origin_, kUnset, kUnset);
    firstRow_ = firstColumn_ = endRow_ = endColumn_ = 0;
    std::fill(grid_.begin(), grid_.end(), -1);
    std::fill(slotUsed_.begin(), slotUsed_.end(), 0u);
    std::fill(shows_.begin(), shows_.end(), kNoBlock);
    if (mapRows_ > 0 && mapColumns_ > 0) MakeCanvases();
}

// Builds the canvases of the slots and the preload elements anew only when the kind differs from
// the current one. New canvases hold no picture, so shows_ is cleared and the next Draw paints
// them. Preload elements must be idle by then, which SetMap ensures with CancelAll; one left
// Painted would hand over an empty canvas.
void MapStaticImage::MakeCanvases() {
    const Application* app = Application::Instance();
    const int32_t kind = app && app->IsHardwareAccelerated() ? 1 : 0;
    if (kind == canvasKind_) return;
    stale_ = true;
    canvasKind_ = kind;
    for (auto& slot : slots_) slot = MakeBlockCanvas(kind);
    std::fill(shows_.begin(), shows_.end(), kNoBlock);
    for (auto& side : preload_)
        for (PreloadElem& e : side) e.canvas = MakeBlockCanvas(kind);
}

// The timers were set with this object's pointer, so they have to go before it does.
MapStaticImage::~MapStaticImage() { CancelAll(); }

// Row and column count from the window's corner, not the map's. The result is -1 outside the
// window as well as for a cell without a block.
int32_t MapStaticImage::GetGridSlot(int32_t row, int32_t column) const {
    if (row < 0 || column < 0 || row >= rows_ || column >= columns_) return -1;
    return grid_[static_cast<size_t>(row) * columns_ + column];
}

int32_t MapStaticImage::GetElemState(uint32_t side, int32_t index) const {
    const auto& v = Side(side);
    return index >= 0 && static_cast<size_t>(index) < v.size() ? v[static_cast<size_t>(index)].state : Idle;
}

int32_t MapStaticImage::GetPreloadCount(uint32_t side) const { return static_cast<int32_t>(Side(side).size()); }

size_t MapStaticImage::GetCanvasCount() const {
    size_t n = 0;
    for (const auto& slot : slots_) n += slot ? 1 : 0;
    for (const auto& side : preload_)
        for (const PreloadElem& e : side) n += e.canvas ? 1 : 0;
    return n;
}

// The slot keeps ownership. The pointer should not be held across a scroll: FillEntry may swap the
// canvas into a preload element, where it gets painted with another block.
SmallDepthCanvas* MapStaticImage::GetSlotCanvas(int32_t slot) const {
    return slot >= 0 && static_cast<size_t>(slot) < slots_.size() ? slots_[static_cast<size_t>(slot)].get() : nullptr;
}

// The rectangle is in map tiles, in the order top, left, bottom, right, and may reach past the
// map's edge for its last blocks. Without a source the call is still counted, but the canvas stays
// as it was.
void MapStaticImage::PaintBlock(Canvas* canvas, int32_t bx, int32_t by) {
    ++paints_;
    if (!source_) return;
    Rect tiles{by * kBlockTiles, bx * kBlockTiles, by * kBlockTiles + kBlockTiles, bx * kBlockTiles + kBlockTiles};
    source_->PaintGround(canvas, tiles);
}

// Timers carry this map coordinate rather than the index, so they survive a rotation of the side.
// East element 2 with firstRow_ 10 has coordinate 12; after a scroll of one block south it is
// element 1 with firstRow_ 11, still 12.
int32_t MapStaticImage::ElemCoordinate(uint32_t side, int32_t index) const {
    return IsNorthSouth(side) ? firstColumn_ + index : firstRow_ + index;
}

// Only the state is reset; the canvas stays for the next picture. The timer is found by the
// element's coordinate, so this must run before the element is rotated or the first row or column
// changes.
void MapStaticImage::CancelElem(uint32_t side, int32_t index) {
    auto& v = Side(side);
    if (index < 0 || static_cast<size_t>(index) >= v.size()) return;
    PreloadElem& e = v[static_cast<size_t>(index)];
    if (e.state == Scheduled) {
        if (PaneMan* panes = PaneMan::Instance())
            panes->KillTimer(this, static_cast<int32_t>(kPaintTimer), true, side, true,
                             static_cast<uint32_t>(ElemCoordinate(side, index)));
    }
    e.state = Idle;
}

void MapStaticImage::CancelSide(uint32_t side) {
    for (int32_t i = 0; i < GetPreloadCount(side); ++i) CancelElem(side, i);
}

// Resets the states directly and drops the paint timers with one call that names neither side nor
// coordinate, instead of one call per element.
void MapStaticImage::CancelAll() {
    for (uint32_t side = 0; side < 4; ++side)
        for (PreloadElem& e : Side(side)) e.state = Idle;
    if (PaneMan* panes = PaneMan::Instance())
        panes->KillTimer(this, static_cast<int32_t>(kPaintTimer), false, 0, false, 0);
}

// Leaves the picture and its shows_ entry alone, so SetOrigin can take the block back unpainted if
// it returns before the slot is reused. A slot of -1 is ignored.
void MapStaticImage::FreeSlot(int32_t slot) {
    if (slot >= 0 && static_cast<size_t>(slot) < slotUsed_.size()) slotUsed_[static_cast<size_t>(slot)] = 0;
}

// Gives a block a slot and returns it, or -1 if the block is outside the map. If slots 1 and 3 are
// free and only 3 shows nothing, 3 is taken and the picture in 1 survives. An index of -1 means
// there is no preload element to look at. Nothing is painted here.
int32_t MapStaticImage::FillEntry(int32_t bx, int32_t by, uint32_t side, int32_t index) {
    if (!ColumnInMap(bx) || !RowInMap(by)) return -1;
    // A free slot whose picture no block of the window needs first: a picture kept is one
    // painting saved should its block come back.
    size_t slot = slotUsed_.size();
    for (size_t i = 0; i < slotUsed_.size(); ++i) {
        if (slotUsed_[i]) continue;
        if (slot == slotUsed_.size()) slot = i;
        if (shows_[i] == kNoBlock) {
            slot = i;
            break;
        }
    }
    if (slot == slotUsed_.size()) return -1;
    slotUsed_[slot] = 1;
    SmallDepthCanvas* taken = nullptr;
    if (index >= 0) taken = TakePreloaded(side, ElemCoordinate(side, index), slots_[slot].get());
    if (taken) {
        // The element now owns the slot's old canvas.
        (void)slots_[slot].release();
        slots_[slot].reset(taken);
    }
    // A preloaded picture is valid at once. Otherwise kNoBlock disowns whatever the canvas still
    // shows, and PaintUnpainted fills it at the next Draw.
    shows_[slot] = taken ? BlockKey(bx, by) : kNoBlock;
    return static_cast<int32_t>(slot);
}

// Trades a finished picture for the caller's spare canvas: on success the caller owns the result
// and the element owns the spare. On null the spare stays with the caller. An element still
// waiting for its timer is cancelled, because its block is entering the window and will be painted
// there.
SmallDepthCanvas* MapStaticImage::TakePreloaded(uint32_t side, int32_t coordinate, SmallDepthCanvas* spare) {
    const int32_t index = coordinate - (IsNorthSouth(side) ? firstColumn_ : firstRow_);
    auto& v = Side(side);
    if (index < 0 || static_cast<size_t>(index) >= v.size()) return nullptr;
    PreloadElem& e = v[static_cast<size_t>(index)];
    if (e.state != Painted) {
        CancelElem(side, index);
        return nullptr;
    }
    SmallDepthCanvas* canvas = e.canvas.release();
    e.canvas.reset(spare);
    e.state = Idle;
    return canvas;
}

// Places the window anywhere, given its corner in tiles. Slots are found for its cells in three
// passes: blocks that stay, blocks whose picture a free slot still holds, then the rest.
void MapStaticImage::SetOrigin(int32_t x, int32_t y) {
    stale_ = true;
    CancelAll();
    const int32_t column = FloorDiv(x, kBlockTiles), row = FloorDiv(y, kBlockTiles);
    // The blocks of the map that stay in the window keep their slots (and their pictures).
    std::vector<int32_t> kept(grid_.size(), -1);
    std::fill(slotUsed_.begin(), slotUsed_.end(), 0u);
    // After SetMap there is no earlier window, so there are no cells to carry over.
    if (origin_.x != kUnset) {
        for (int32_t r = 0; r < rows_; ++r)
            for (int32_t c = 0; c < columns_; ++c) {
                const int32_t slot = grid_[static_cast<size_t>(r) * columns_ + c];
                // Translates an old cell into the new window. Moving from first row 5 to 7, old
                // row 2 becomes 5 + 2 - 7 = 0, while old row 1 becomes -1 and is dropped, which
                // leaves its slot free.
                const int32_t keptRow = firstRow_ + r - row, keptColumn = firstColumn_ + c - column;
                if (slot < 0 || keptRow < 0 || keptRow >= rows_ || keptColumn < 0 || keptColumn >= columns_) continue;
                kept[static_cast<size_t>(keptRow) * columns_ + keptColumn] = slot;
                slotUsed_[static_cast<size_t>(slot)] = 1;
            }
    }
    MakePoint(origin_, x, y);
    firstColumn_ = column;
    firstRow_ = row;
    endColumn_ = firstColumn_ + columns_;
    endRow_ = firstRow_ + rows_;
    // The blocks that come back into the window while a free slot still shows them take that
    // slot as it is (the view placed away and back, or a jump to where it was before).
    for (int32_t r = 0; r < rows_; ++r)
        for (int32_t c = 0; c < columns_; ++c) {
            const size_t cell = static_cast<size_t>(r) * columns_ + c;
            if (kept[cell] >= 0 || !ColumnInMap(firstColumn_ + c) || !RowInMap(firstRow_ + r)) continue;
            const int64_t block = BlockKey(firstColumn_ + c, firstRow_ + r);
            for (size_t slot = 0; slot < shows_.size(); ++slot)
                if (!slotUsed_[slot] && shows_[slot] == block) {
                    slotUsed_[slot] = 1;
                    kept[cell] = static_cast<int32_t>(slot);
                    break;
                }
        }
    // This waits until every returning block has its slot; filled in the same pass, an earlier
    // cell could take the very slot whose picture a later cell needs.
    for (int32_t r = 0; r < rows_; ++r)
        for (int32_t c = 0; c < columns_; ++c) {
            const size_t cell = static_cast<size_t>(r) * columns_ + c;
            grid_[cell] = kept[cell] >= 0 ? kept[cell] : FillEntry(firstColumn_ + c, firstRow_ + r, 0, -1);
        }
}

// Shifts the elements by one index to follow a window that moved by one block along this side.
// Elements A B C become C A B forward and B C A backward. The one that wraps round belongs to a
// block beyond the side's end, so it is cancelled first, while its index still gives the
// coordinate its timer was set with. Callers change the first row or column afterwards.
void MapStaticImage::RotateSide(uint32_t side, bool forward) {
    auto& v = Side(side);
    if (v.empty()) return;
    const auto last = static_cast<int32_t>(v.size()) - 1;
    CancelElem(side, forward ? last : 0);
    if (forward) {
        std::rotate(v.rbegin(), v.rbegin() + 1, v.rend());
    } else {
        std::rotate(v.begin(), v.begin() + 1, v.end());
    }
}

// Has the source start loading the block's tiles, then sets a timer to paint it. The n-th request
// waits n times kPaintSpacingMs, so a row of blocks is painted one by one and not in a single
// frame.
void MapStaticImage::SchedulePreload(uint32_t side, int32_t bx, int32_t by, int32_t n) {
    if (source_) {
        Rect tiles{by * kBlockTiles, bx * kBlockTiles, by * kBlockTiles + kBlockTiles, bx * kBlockTiles + kBlockTiles};
        source_->PreloadArea(tiles);
    }
    const int32_t index = IsNorthSouth(side) ? bx - firstColumn_ : by - firstRow_;
    auto& v = Side(side);
    if (index < 0 || static_cast<size_t>(index) >= v.size()) return;
    v[static_cast<size_t>(index)].state = Scheduled;
    const auto coordinate = static_cast<uint32_t>(IsNorthSouth(side) ? bx : by);
    if (PaneMan* panes = PaneMan::Instance()) {
        // A view moving back and forth over the trigger line schedules the same element again; the
        // earlier timer must not remain beside the new one.
        panes->KillTimer(this, static_cast<int32_t>(kPaintTimer), true, side, true, coordinate);
        panes->SetTimer(this, kPaintTimer, static_cast<uint32_t>(n) * kPaintSpacingMs, side, coordinate);
    }
}

// Moves the view up one tile. On a block boundary the window takes in a new row first; three tiles
// below it, the row beyond is scheduled, which leaves until the third following step to paint it.
// The returned n counts on from the one passed in.
int32_t MapStaticImage::ScrollNorth(int32_t n) {
    if (origin_.y == firstRow_ * kBlockTiles) {
        // The leaving row is freed before the shift overwrites its slot numbers and before
        // FillEntry looks for free slots.
        for (int32_t c = 0; c < columns_; ++c) FreeSlot(grid_[static_cast<size_t>(rows_ - 1) * columns_ + c]);
        // The rows move to higher indices within the same array, so they are copied from the end;
        // a forward copy would overwrite rows not yet moved.
        std::copy_backward(grid_.begin(), grid_.end() - columns_, grid_.end());
        for (int32_t c = 0; c < columns_; ++c)
            grid_[static_cast<size_t>(c)] = FillEntry(firstColumn_ + c, firstRow_ - 1, North, c);
        // South elements are told apart by column alone, and the row they stand for follows
        // endRow_. Once that changes, a picture painted earlier would be of the wrong row.
        CancelSide(South);
        RotateSide(East, true);
        RotateSide(West, true);
        --firstRow_;
        --endRow_;
    } else if (RowInMap(firstRow_ - 1) && origin_.y == firstRow_ * kBlockTiles + 3) {
        IdlePause pause;
        for (int32_t c = 0; c < columns_; ++c)
            if (ColumnInMap(firstColumn_ + c)) SchedulePreload(North, firstColumn_ + c, firstRow_ - 1, n++);
    }
    --origin_.y;
    return n;
}

// Mirrors ScrollNorth at the lower edge. The new row is taken when the view's end meets the
// window's end, and scheduled when the last visible tile row is the first of the window's last
// block row.
int32_t MapStaticImage::ScrollSouth(int32_t n) {
    if (origin_.y + viewHeight_ == endRow_ * kBlockTiles) {
        for (int32_t c = 0; c < columns_; ++c) FreeSlot(grid_[static_cast<size_t>(c)]);
        std::copy(grid_.begin() + columns_, grid_.end(), grid_.begin());
        for (int32_t c = 0; c < columns_; ++c)
            grid_[static_cast<size_t>(rows_ - 1) * columns_ + c] = FillEntry(firstColumn_ + c, endRow_, South, c);
        CancelSide(North);
        RotateSide(East, false);
        RotateSide(West, false);
        ++firstRow_;
        ++endRow_;
    } else if (RowInMap(endRow_) && origin_.y + viewHeight_ - 1 == endRow_ * kBlockTiles - kBlockTiles) {
        IdlePause pause;
        for (int32_t c = 0; c < columns_; ++c)
            if (ColumnInMap(firstColumn_ + c)) SchedulePreload(South, firstColumn_ + c, endRow_, n++);
    }
    ++origin_.y;
    return n;
}

// The grid is stored row by row, so a new column means shifting each row within itself. Each pass
// frees the leaving slot before it asks for a new one.
int32_t MapStaticImage::ScrollEast(int32_t n) {
    if (origin_.x + viewWidth_ == endColumn_ * kBlockTiles) {
        for (int32_t r = 0; r < rows_; ++r) {
            int32_t* row = &grid_[static_cast<size_t>(r) * columns_];
            FreeSlot(row[0]);
            std::copy(row + 1, row + columns_, row);
            row[columns_ - 1] = FillEntry(endColumn_, firstRow_ + r, East, r);
        }
        CancelSide(West);
        // A backward rotation pairs with the rise of firstColumn_ below, so elements waiting on
        // the north and south sides keep their map columns.
        RotateSide(North, false);
        RotateSide(South, false);
        ++firstColumn_;
        ++endColumn_;
    } else if (ColumnInMap(endColumn_) && origin_.x + viewWidth_ - 1 == endColumn_ * kBlockTiles - kBlockTiles) {
        IdlePause pause;
        for (int32_t r = 0; r < rows_; ++r)
            if (RowInMap(firstRow_ + r)) SchedulePreload(East, endColumn_, firstRow_ + r, n++);
    }
    ++origin_.x;
    return n;
}

// Mirrors ScrollEast. North and south elements rotate forward as firstColumn_ falls: element 2 at
// first column 6 becomes element 3 at 5, column 8 both times.
int32_t MapStaticImage::ScrollWest(int32_t n) {
    if (origin_.x == firstColumn_ * kBlockTiles) {
        for (int32_t r = 0; r < rows_; ++r) {
            int32_t* row = &grid_[static_cast<size_t>(r) * columns_];
            FreeSlot(row[columns_ - 1]);
            std::copy_backward(row, row + columns_ - 1, row + columns_);
            row[0] = FillEntry(firstColumn_ - 1, firstRow_ + r, West, r);
        }
        CancelSide(East);
        RotateSide(North, true);
        RotateSide(South, true);
        --firstColumn_;
        --endColumn_;
    } else if (ColumnInMap(firstColumn_ - 1) && origin_.x == firstColumn_ * kBlockTiles + 3) {
        IdlePause pause;
        for (int32_t r = 0; r < rows_; ++r)
            if (RowInMap(firstRow_ + r)) SchedulePreload(West, firstColumn_ - 1, firstRow_ + r, n++);
    }
    --origin_.x;
    return n;
}

// Directions 0 to 3 are north, east, south and west; 4 to 7 are north-east, south-east, south-west
// and north-west. A diagonal step passes the count of the first scroll to the second, so that both
// edges' paint timers follow one another instead of falling due together.
void MapStaticImage::Scroll(int32_t direction) {
    stale_ = true;
    switch (direction) {
        case 0: ScrollNorth(0); break;
        case 1: ScrollEast(0); break;
        case 2: ScrollSouth(0); break;
        case 3: ScrollWest(0); break;
        case 4: ScrollEast(ScrollNorth(0)); break;
        case 5: ScrollEast(ScrollSouth(0)); break;
        case 6: ScrollWest(ScrollSouth(0)); break;
        case 7: ScrollWest(ScrollNorth(0)); break;
        default: break;
    }
}

// Paints a scheduled block into its element's canvas. A timer whose element has left the side or
// is no longer Scheduled does nothing.
void MapStaticImage::OnTimer(uint32_t id, uint32_t a, uint32_t b) {
    if (id != kPaintTimer || a > West) return;
    const auto coordinate = static_cast<int32_t>(b);
    // The coordinate fills both places and the switch replaces the one across the side: for South
    // with b 12, the block is column 12 of row endRow_.
    int32_t bx = coordinate, by = coordinate;
    switch (a) {
        case North: by = firstRow_ - 1; break;
        case South: by = endRow_; break;
        case East: bx = endColumn_; break;
        default: bx = firstColumn_ - 1; break;
    }
    const int32_t index = coordinate - (IsNorthSouth(a) ? firstColumn_ : firstRow_);
    auto& v = Side(a);
    if (index < 0 || static_cast<size_t>(index) >= v.size()) return;
    PreloadElem& e = v[static_cast<size_t>(index)];
    if (e.state != Scheduled) return;
    PaintBlock(e.canvas.get(), bx, by);
    e.state = Painted;
}

// Copies the part of one block that lies in area to the current canvas, pixels first and then
// depth cells. Top and left are where the block's corner falls on the target and may be negative.
// Pixels go from surface to surface for video memory and row by row otherwise.
void MapStaticImage::BlitBlock(SmallDepthCanvas& block, int32_t bx, int32_t by, int32_t top, int32_t left,
                               const Rect& area, SmallDepthCanvas* depth) {
    Canvas* target = Canvas::GetCurrent();
    Rect dest{top, left, top + kBlockHeight, left + kBlockWidth};
    Rect clipped;
    if (!Rect::Intersect(dest, area, &clipped)) return;
    ++copies_;
    Rect source = clipped;
    // Moves the clipped rectangle into the block's own coordinates: with left at -40, target
    // column 0 reads block column 40.
    Rect::Offset(source, -left, -top);

    Surface* targetSurface = target->GetSurface();
    if (block.IsVideoMemory() && block.GetSurface() && targetSurface && target->ArePixelsInSurface()) {
        int32_t result = targetSurface->Copy(clipped.top, clipped.left, *block.GetSurface(), source);
        // A lost surface has lost its picture too, so after restoring it the block is painted
        // again before the copy is repeated.
        if (result == SurfaceResult::Lost) {
            stale_ = true;
            block.RestoreIfLost();
            target->RestoreIfLost();
            ++windowPaints_;
            PaintBlock(&block, bx, by);
            // The painting was meant for the block's canvas; the target is made current again for
            // the blocks still to be copied.
            Canvas::SetCurrent(target);
            targetSurface->Copy(clipped.top, clipped.left, *block.GetSurface(), source);
        }
    } else if (uint16_t* pixels = target->GetPixels(); pixels && block.GetPixels()) {
        const uint16_t* from = block.GetPixels();
        for (int32_t y = 0; y < clipped.Height(); ++y)
            std::memcpy(pixels + static_cast<size_t>(clipped.top + y) * target->GetStride() + clipped.left,
                        from + static_cast<size_t>(source.top + y) * block.GetStride() + source.left,
                        static_cast<size_t>(clipped.Width()) * 2);
    }

    if (!depth || !depth->GetDepthBuffer() || !block.GetDepthBuffer()) return;
    const CellSpan rows = CellsOf(clipped.top, clipped.bottom, top, kBlockHeight, depth->GetCellRows());
    const CellSpan columns = CellsOf(clipped.left, clipped.right, left, kBlockWidth, (depth->GetWidth() + 1) / 2);
    if (columns.to <= columns.from) return;
    // Cells lie at half coordinates, so a cell row is reached through pixel row 2 * row. A cell
    // takes two bytes, hence the factor in the length.
    for (int32_t row = rows.from; row < rows.to; ++row)
        std::memcpy(depth->GetCellRow(2 * row) + columns.from,
                    block.GetCellRow(2 * (row - rows.blockFirst)) + (columns.from - columns.blockFirst),
                    static_cast<size_t>(columns.to - columns.from) * 2);
}

// Paints the window's blocks that no timer finished in time. Setting stale_ forces a whole copy,
// since the target still shows something else where the new picture belongs. Draw calls this
// before it decides whether to restore and before it computes a record key, as both depend on the
// outcome.
void MapStaticImage::PaintUnpainted() {
    for (int32_t r = 0; r < rows_; ++r)
        for (int32_t c = 0; c < columns_; ++c) {
            const int32_t slot = grid_[static_cast<size_t>(r) * columns_ + c];
            if (slot < 0 || shows_[static_cast<size_t>(slot)] != kNoBlock) continue;
            stale_ = true;
            ++windowPaints_;
            PaintBlock(slots_[static_cast<size_t>(slot)].get(), firstColumn_ + c, firstRow_ + r);
            shows_[static_cast<size_t>(slot)] = BlockKey(firstColumn_ + c, firstRow_ + r);
        }
}

// Gives the target pixel of the window's corner for a view drawn at x, y, with tiles 48 wide and
// 32 high. If the view starts two tiles into the first block both ways, the corner lies 96 pixels
// left of x and 64 above y.
Point MapStaticImage::WindowCorner(int32_t x, int32_t y) const {
    return Point{y + (firstRow_ * kBlockTiles - origin_.y) * 32, x + (firstColumn_ * kBlockTiles - origin_.x) * 48};
}

// Tells whether a Draw at x, y would fill the whole area with ground. The area must lie inside the
// window, and every block it meets needs a slot with pixels in memory. A block still unpainted
// does not count against it, because Draw paints it first.
bool MapStaticImage::Covers(int32_t x, int32_t y, const Rect& area) const {
    // A block in video memory may be lost when copied; one outside the map is not drawn.
    if (!HasGround()) return false;
    const Point corner = WindowCorner(x, y);
    const Rect window{corner.y, corner.x, corner.y + rows_ * kBlockHeight, corner.x + columns_ * kBlockWidth};
    if (!Rect::Covers(window, area)) return false;
    for (int32_t r = 0; r < rows_; ++r)
        for (int32_t c = 0; c < columns_; ++c) {
            const Rect block{corner.y + r * kBlockHeight, corner.x + c * kBlockWidth,
                             corner.y + (r + 1) * kBlockHeight, corner.x + (c + 1) * kBlockWidth};
            if (!Rect::Intersect(block, area, nullptr)) continue;
            const int32_t slot = grid_[static_cast<size_t>(r) * columns_ + c];
            if (slot < 0) return false;
            const SmallDepthCanvas& canvas = *slots_[static_cast<size_t>(slot)];
            if (canvas.IsVideoMemory() || !canvas.GetPixels()) return false;
        }
    return true;
}

void MapStaticImage::BlitWindow(const Point& corner, const Rect& area, SmallDepthCanvas* depth) {
    // Only the window's blocks that meet the area.
    const int32_t rowFrom = std::max(FloorDiv(area.top - corner.y, kBlockHeight), 0);
    // The last pixel row is bottom - 1; using bottom would take in one block too many when the
    // area ends exactly on a block's edge.
    const int32_t rowTo = std::min(FloorDiv(area.bottom - 1 - corner.y, kBlockHeight), rows_ - 1);
    const int32_t columnFrom = std::max(FloorDiv(area.left - corner.x, kBlockWidth), 0);
    const int32_t columnTo = std::min(FloorDiv(area.right - 1 - corner.x, kBlockWidth), columns_ - 1);
    Canvas* target = Canvas::GetCurrent();
    // One slot speaks for all: MakeCanvases gives every slot and preload element the same kind,
    // and swaps happen only between those.
    if (slots_.empty() || slots_[0]->IsVideoMemory() || !target->GetPixels()) {
        for (int32_t r = rowFrom; r <= rowTo; ++r)
            for (int32_t c = columnFrom; c <= columnTo; ++c) {
                const int32_t slot = grid_[static_cast<size_t>(r) * columns_ + c];
                if (slot < 0) continue;
                BlitBlock(*slots_[static_cast<size_t>(slot)], firstColumn_ + c, firstRow_ + r,
                          corner.y + r * kBlockHeight, corner.x + c * kBlockWidth, area, depth);
            }
        return;
    }
    // Blocks in memory are copied a row of the window at a time, each target row from end to
    // end: the caches take that faster than one block's narrow column of rows after another.
    uint16_t* pixels = target->GetPixels();
    const size_t stride = static_cast<size_t>(target->GetStride());
    const bool withDepth = depth && depth->GetDepthBuffer();
    const int32_t targetRows = withDepth ? depth->GetCellRows() : 0;
    const int32_t targetColumns = withDepth ? (depth->GetWidth() + 1) / 2 : 0;
    for (int32_t r = rowFrom; r <= rowTo; ++r) {
        const int32_t top = corner.y + r * kBlockHeight;
        const int32_t firstY = std::max(top, area.top), endY = std::min(top + kBlockHeight, area.bottom);
        if (endY <= firstY) continue;
        rowSpans_.clear();
        for (int32_t c = columnFrom; c <= columnTo; ++c) {
            const int32_t slot = grid_[static_cast<size_t>(r) * columns_ + c];
            // A cell outside the map leaves the target's pixels as they are.
            if (slot < 0 || !slots_[static_cast<size_t>(slot)]->GetPixels()) continue;
            const int32_t left = corner.x + c * kBlockWidth;
            const int32_t firstX = std::max(left, area.left), endX = std::min(left + kBlockWidth, area.right);
            if (endX <= firstX) continue;
            ++copies_;
            // Without depth targetColumns is 0, which makes the cell span empty, so it is harmless
            // to compute it anyway.
            const CellSpan cells = CellsOf(firstX, endX, left, kBlockWidth, targetColumns);
            rowSpans_.push_back(RowSpan{slots_[static_cast<size_t>(slot)].get(), left, firstX, endX, cells.blockFirst,
                                        cells.from, cells.to});
        }
        // Points at the block's pixel that belongs at column firstX of target row y.
        const auto sourceRow = [&](const RowSpan& span, int32_t y) {
            return span.block->GetPixels() + static_cast<size_t>(y - top) * span.block->GetStride() +
                   (span.firstX - span.left);
        };
        for (int32_t y = firstY; y < endY; ++y) {
            uint16_t* row = pixels + static_cast<size_t>(y) * stride;
            // A view that scrolled finds neither the ground nor the canvas in the caches after
            // the frame's wait; fetched a few rows ahead, the copy rarely waits for memory.
            if (const int32_t ahead = y + kPrefetchRows; ahead < endY) {
                uint16_t* target = pixels + static_cast<size_t>(ahead) * stride;
                PrefetchBytes(target + area.left, static_cast<size_t>(area.right - area.left) * 2, true);
                for (const RowSpan& span : rowSpans_)
                    PrefetchBytes(sourceRow(span, ahead), static_cast<size_t>(span.endX - span.firstX) * 2, false);
            }
            for (const RowSpan& span : rowSpans_)
                std::memcpy(row + span.firstX, sourceRow(span, y), static_cast<size_t>(span.endX - span.firstX) * 2);
        }
        // Depth follows in a loop of its own because one cell row serves two pixel rows.
        if (!withDepth) continue;
        const CellSpan rows = CellsOf(firstY, endY, top, kBlockHeight, targetRows);
        for (int32_t cellRow = rows.from; cellRow < rows.to; ++cellRow) {
            int16_t* row = depth->GetCellRow(2 * cellRow);
            for (const RowSpan& span : rowSpans_) {
                if (span.endCell <= span.firstCell || !span.block->GetDepthBuffer()) continue;
                std::memcpy(row + span.firstCell,
                            span.block->GetCellRow(2 * (cellRow - rows.blockFirst)) + (span.firstCell - span.cellLeft),
                            static_cast<size_t>(span.endCell - span.firstCell) * 2);
            }
        }
    }
}

// Lets a caller learn beforehand whether a Draw at x, y could get by with restoring; it tests the
// same canvas, region and position conditions as Draw.
bool MapStaticImage::WouldRestore(int32_t x, int32_t y) const {
    const Canvas* target = Canvas::GetCurrent();
    // A frame's record or its drawing in parts puts no ground back by what was written since.
    return target && !target->IsRecording() && !target->GetDrawRegion() && HasGround() &&
           CanRestore(*target, WindowCorner(x, y));
}

bool MapStaticImage::CanRestore(const Canvas& target, const Point& corner) const {
    // Only memory canvases: a copy between display surfaces may find one lost, and writes to
    // the target's surface past its lock are not seen.
    if (stale_ || touched_.GetCanvas() != &target || target.IsVideoMemory() || slots_.empty() ||
        slots_[0]->IsVideoMemory())
        return false;
    // The same canvas object may have been given another buffer, so its pixel address and stride
    // are compared along with corner and clip. Any difference means the old ground cannot be
    // relied on.
    return corner == lastCorner_ && target.GetClipRect() == lastClip_ && target.GetPixels() == lastPixels_ &&
           target.GetStride() == lastStride_;
}

// Cuts the area to the clip and drops it if nothing is left. Full-width pieces of rows 0 to 10 and
// 10 to 20 merge into one of 0 to 20, which saves a BlitWindow call; narrower pieces stay
// separate.
void MapStaticImage::AddPiece(const Rect& area, const Rect& clip) {
    Rect piece;
    if (!Rect::Intersect(area, clip, &piece)) return;
    // Whole bands one under the other are one piece.
    if (!pieces_.empty() && pieces_.back().left == piece.left && pieces_.back().right == piece.right &&
        pieces_.back().bottom == piece.top && piece.left == clip.left && piece.right == clip.right) {
        pieces_.back().bottom = piece.bottom;
    } else {
        pieces_.push_back(piece);
    }
}

// Decides band by band between copying the touched runs and copying the full width. Each run is
// charged its width plus kRestoreRunPixels for the extra copy: if that were 20, two runs of 300
// pixels would cost 640, and a clip 640 wide would be copied whole.
void MapStaticImage::PlanRestore(const Rect& clip) {
    pieces_.clear();
    partial_ = false;
    const int32_t wholeWidth = clip.Width();
    // The runs come band by band, top to bottom.
    for (size_t first = 0; first < runs_.size();) {
        size_t end = first;
        int32_t cost = 0;
        for (; end < runs_.size() && runs_[end].top == runs_[first].top; ++end) {
            // A run outside the clip gives zero or less here; it costs nothing, and AddPiece drops
            // it later.
            const int32_t width = std::min(runs_[end].right, clip.right) - std::max(runs_[end].left, clip.left);
            if (width > 0) cost += width + kRestoreRunPixels;
        }
        if (cost >= wholeWidth) {
            AddPiece(Rect{runs_[first].top, clip.left, runs_[first].bottom, clip.right}, clip);
        } else {
            for (size_t i = first; i < end; ++i) AddPiece(runs_[i], clip);
            partial_ = partial_ || cost > 0;
        }
        first = end;
    }
}

// Used when many cells are touched: every row of cells with a mark is copied at full width,
// without looking at its runs.
void MapStaticImage::PlanWholeBands(const Rect& clip) {
    pieces_.clear();
    // The clip lies inside the canvas: it cuts the last band short.
    for (int32_t row = 0; row < touched_.GetRowCount(); ++row)
        if (touched_.IsRowTouched(row))
            AddPiece(Rect{row * TouchGrid::kCell, clip.left, (row + 1) * TouchGrid::kCell, clip.right}, clip);
    // Only when the bands merged into one piece equal to the clip was everything copied.
    partial_ = pieces_.size() != 1 || pieces_[0] != clip;
}

// Sums up all that decides how the ground looks, so that equal keys stand for an equal picture. It
// holds addresses and is therefore meaningful only within the running process.
uint64_t MapStaticImage::RecordKey(const Point& corner, const Rect& clip) const {
    FrameRecord::Key key(reinterpret_cast<uintptr_t>(this));
    // Packs y into the upper and x into the lower 32 bits. The cast to unsigned keeps a negative x
    // from spreading its sign over y.
    key.Add(static_cast<uint64_t>(static_cast<uint32_t>(corner.y)) << 32 | static_cast<uint32_t>(corner.x))
        .Add(clip)
        .Add(windowPaints_);
    for (const int32_t slot : grid_) {
        key.Add(static_cast<uint64_t>(static_cast<int64_t>(slot)));
        if (slot < 0) continue;
        key.Add(reinterpret_cast<uintptr_t>(slots_[static_cast<size_t>(slot)].get()))
            .Add(static_cast<uint64_t>(shows_[static_cast<size_t>(slot)]));
    }
    return key.Get();
}

void MapStaticImage::Draw(int32_t x, int32_t y, const std::vector<Rect>* covered) {
    Canvas* target = Canvas::GetCurrent();
    if (!target || !HasGround()) return;
    PaintUnpainted();
    const Point corner = WindowCorner(x, y);
    const Rect clip = target->GetClipRect();
    // A recording canvas gets just the area and its key. No pixels are written, so what is
    // remembered of the last draw stays as it was.
    if (FrameRecord* record = target->GetFrameRecord()) {
        record->Add(clip, RecordKey(corner, clip));
        return;
    }
    // A frame drawn in parts takes the ground whole inside each part.
    const std::vector<Rect>* region = target->GetDrawRegion();
    const bool restore = !region && CanRestore(*target, corner);
    copies_ = 0;
    partial_ = false;
    coveredCells_ = 0;
    // Memory canvases are copied under one lock of the target, which marks for the canvas's
    // watchers what it writes below.
    const bool lockTarget = !slots_.empty() && !slots_[0]->IsVideoMemory();
    // Leaving here keeps the marks and the last position untouched, so a later Draw can still
    // judge correctly what the canvas holds.
    if (lockTarget && !target->LockMarked()) return;
    // Null for a canvas without depth cells, in which case only pixels are copied.
    auto* depth = dynamic_cast<SmallDepthCanvas*>(target);
    if (region) {
        for (const Rect& part : *region) {
            Rect area;
            if (!Rect::Intersect(part, clip, &area)) continue;
            target->MarkWritten(area);
            BlitWindow(corner, area, depth);
        }
    } else if (restore) {
        // Ground is not put back in cells that lie inside the covered areas, so the caller has to
        // draw over those areas completely; whatever was there before remains otherwise. This
        // applies to a restoring draw only.
        if (covered)
            for (const Rect& area : *covered) coveredCells_ += touched_.UnmarkInside(area);
        // Outside the cells written since the last draw the copy puts back the very pixels
        // there: only those cells change.
        touched_.MarkInOthers();
        // Compares two fractions without dividing: if the limit were 1 of 4, 25 touched cells of
        // 100 give 25 * 4 >= 100 * 1 and whole bands are chosen. The 64-bit products cannot
        // overflow.
        if (static_cast<int64_t>(touched_.GetTouchedCount()) * kRestoreWholeOf >=
            static_cast<int64_t>(touched_.GetCellCount()) * kRestoreWholeShare) {
            PlanWholeBands(clip);
        } else {
            touched_.GetTouchedRuns(kRestoreJoinCells, runs_);
            PlanRestore(clip);
        }
        for (const Rect& piece : pieces_) BlitWindow(corner, piece, depth);
    } else {
        target->MarkWritten(clip);
        BlitWindow(corner, clip, depth);
    }
    if (lockTarget) target->Unlock();
    if (region) {
        // The writes since the last whole or restoring draw stay marked, these with them: the
        // canvas still holds that draw's ground everywhere else, unless the window moved.
        if (corner != lastCorner_ || clip != lastClip_) stale_ = true;
        return;
    }
    // From here the canvas holds this ground everywhere but where it is written next.
    touched_.Watch(target);
    // The skipped areas do not hold the ground, so they are marked again for the next restore to
    // put it back there. This has to follow Watch, which starts the new period of marking.
    if (restore && covered)
        for (const Rect& area : *covered) touched_.MarkOwn(area);
    lastCorner_ = corner;
    lastClip_ = clip;
    // Read after the unlock, just as CanRestore reads them before the lock, so the two compare the
    // canvas in the same condition.
    lastPixels_ = target->GetPixels();
    lastStride_ = target->GetStride();
    stale_ = false;
}
