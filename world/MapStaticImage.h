// The map's ground kept prerendered in blocks of 4 x 4 tiles (192 x 128 pixels with a
// half-resolution depth buffer each), for a window of blocks that covers the view. Moving the
// view one tile shifts the window by whole blocks only at block edges; the blocks that come
// into view next are prepared beforehand (their pictures loaded on the loader thread, then one
// block painted every 250 ms), so crossing an edge usually only swaps canvases. A block that
// enters the window unprepared is painted when it is next drawn: placing the view any number of
// times between two frames paints each block once, and placing it again over the same map keeps
// the blocks that stay in the window; a block that comes back into it while the slot that
// showed it is still free is shown again without painting. The canvases are made when the cache first meets a map
// with ground and are kept for the maps after it (an empty map makes none).
//
// A frame that draws the same ground as the last (the same blocks at the same place of the same
// memory canvas, under the same clip) copies it only into the cells of the canvas written since
// the last (TouchGrid): elsewhere the canvas still holds it, pixels and depth alike. Band by band
// of cells it copies the band's whole width instead where that costs less than the touched runs,
// and once most cells are touched, every band that holds one whole; either way it tells the
// canvas's other watchers that only the touched cells were written.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/Geometry.h"
#include "app/TimerReceiver.h"
#include "graphics/TouchGrid.h"

class Canvas;
class MapData;
class SmallDepthCanvas;

// Who paints and preloads a block of ground, given as a tile rectangle (the map screen).
class GroundSource {
public:
    virtual ~GroundSource() = default;
    // Paints the tiles of the rectangle into the canvas, its top-left tile at the canvas origin.
    virtual void PaintGround(Canvas* target, const Rect& tiles) = 0;
    virtual void PreloadArea(const Rect& tiles) = 0;
};

class MapStaticImage : public TimerReceiver {
public:
    static constexpr uint32_t kPaintTimer = 'MSps';
    static constexpr int32_t kBlockTiles = 4;
    static constexpr int32_t kBlockWidth = 192;
    static constexpr int32_t kBlockHeight = 128;
    static constexpr uint32_t kPaintSpacingMs = 250;
    static constexpr int32_t kUnset = -30000;

    enum Side : uint32_t { North = 0, East = 1, South = 2, West = 3 };
    enum ElemState : int32_t { Idle = 0, Scheduled = 1, Painted = 2 };

    MapStaticImage(const MapData* map, int32_t viewWidth, int32_t viewHeight, GroundSource* source);
    ~MapStaticImage() override;
    MapStaticImage(const MapStaticImage&) = delete;
    MapStaticImage& operator=(const MapStaticImage&) = delete;

    // Another map (or none): nothing of the old one stays; the view is to be placed again.
    void SetMap(const MapData* map);
    // The view's corner tile; the blocks already in the window that stay in it are kept.
    void SetOrigin(int32_t x, int32_t y);
    // 0 north, 1 east, 2 south, 3 west; 4 to 7 as north-east, south-east, south-west, north-west.
    void Scroll(int32_t direction);
    // The view origin tile's top-left corner lands on (x, y) of the current canvas; blocks not
    // painted yet are painted first.
    void Draw(int32_t x, int32_t y) { Draw(x, y, nullptr); }
    // The same, where the rectangles of `covered` (of the current canvas) are painted whole by
    // what is drawn over the ground before the frame is shown: the cells wholly inside them are
    // not restored. They stay counted as written, so the next draw restores those that nothing
    // covers then.
    void Draw(int32_t x, int32_t y, const std::vector<Rect>* covered);
    // Draw(x, y) on the current canvas would put back only the cells written since the last one,
    // as far as is known before it paints the blocks still unpainted: only then does `covered`
    // spare it anything.
    bool WouldRestore(int32_t x, int32_t y) const;
    // Touched runs this few untouched cells apart are restored as one: the cells between hold
    // the ground already, and one longer copy costs less than two short ones.
    static constexpr int32_t kRestoreJoinCells = 2;
    // What a touched run costs to restore beyond its own width, in pixels of a row copied: a band
    // of cells whose runs cost as much as its whole width is copied whole, in one run.
    static constexpr int32_t kRestoreRunPixels = 64;
    // When this share of the cells or more is touched, the bands that hold any are copied whole.
    static constexpr int64_t kRestoreWholeShare = 3;
    static constexpr int64_t kRestoreWholeOf = 5;
    // Blocks the last Draw copied (each once per piece of it that was restored).
    uint32_t GetLastCopyCount() const { return copies_; }
    // The last Draw brought the ground back only where the canvas was written since, in some
    // band of cells at least.
    bool WasLastDrawPartial() const { return partial_; }
    // Written cells the last Draw left to what covers them.
    size_t GetLastCoveredCount() const { return coveredCells_; }
    // Draw(x, y) would paint every pixel of area (in the current canvas's coordinates, inside
    // its clip): each block over it is in the map and copied opaque from memory.
    bool Covers(int32_t x, int32_t y, const Rect& area) const;
    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;
    // The painted canvas of a preload element (the spare takes its place), else null; a
    // scheduled element is cancelled.
    SmallDepthCanvas* TakePreloaded(uint32_t side, int32_t coordinate, SmallDepthCanvas* spare);

    // Inspection.
    static int32_t WindowBlocks(int32_t tiles) { return tiles <= 1 ? 1 : (tiles - 2) / 4 + 2; }
    Point GetOrigin() const { return origin_; }
    int32_t GetFirstColumn() const { return firstColumn_; }
    int32_t GetFirstRow() const { return firstRow_; }
    int32_t GetWindowColumns() const { return columns_; }
    int32_t GetWindowRows() const { return rows_; }
    // The slot of window cell (row, column), -1 for a block outside the map.
    int32_t GetGridSlot(int32_t row, int32_t column) const;
    int32_t GetElemState(uint32_t side, int32_t index) const;
    int32_t GetPreloadCount(uint32_t side) const;
    // Canvases made (none before the cache meets a map with ground).
    size_t GetCanvasCount() const;
    SmallDepthCanvas* GetSlotCanvas(int32_t slot) const;
    // Blocks painted since construction (at once or by a preload).
    uint32_t GetPaintCount() const { return paints_; }

private:
    struct PreloadElem {
        std::unique_ptr<SmallDepthCanvas> canvas;
        int32_t state = Idle;
    };

    int32_t ScrollNorth(int32_t n);
    int32_t ScrollSouth(int32_t n);
    int32_t ScrollEast(int32_t n);
    int32_t ScrollWest(int32_t n);
    bool ColumnInMap(int32_t bx) const { return bx >= 0 && bx < mapColumns_; }
    bool RowInMap(int32_t by) const { return by >= 0 && by < mapRows_; }
    // The window's blocks and the preload elements, made once: the display's kind of canvas at
    // the time (a change of kind makes them anew).
    void MakeCanvases();
    void PaintBlock(Canvas* canvas, int32_t bx, int32_t by);
    // The window's blocks that wait for their picture, painted (before a frame shows them).
    void PaintUnpainted();
    // Takes a free slot for block (bx, by) and fills it from the side's element `index` when
    // painted there, else leaves it to be painted when drawn. -1 outside the map.
    int32_t FillEntry(int32_t bx, int32_t by, uint32_t side, int32_t index);
    void FreeSlot(int32_t slot);
    void CancelAll();
    void CancelSide(uint32_t side);
    void CancelElem(uint32_t side, int32_t index);
    // The block coordinate a side's element stands for, as the window stands now.
    int32_t ElemCoordinate(uint32_t side, int32_t index) const;
    void SchedulePreload(uint32_t side, int32_t bx, int32_t by, int32_t n);
    // Moves a side's elements one place toward its end (forward) or its start; the element
    // that falls off is cancelled and its canvas wraps round, idle.
    void RotateSide(uint32_t side, bool forward);
    std::vector<PreloadElem>& Side(uint32_t side) { return preload_[side & 3]; }
    const std::vector<PreloadElem>& Side(uint32_t side) const { return preload_[side & 3]; }
    // Copies the part of block (bx, by), its corner at (top, left), inside area; depth is the
    // target when it keeps depth cells.
    void BlitBlock(SmallDepthCanvas& block, int32_t bx, int32_t by, int32_t top, int32_t left, const Rect& area,
                   SmallDepthCanvas* depth);
    // Where Draw(x, y) puts the window's first block's top-left corner.
    Point WindowCorner(int32_t x, int32_t y) const;
    // Copies the window's blocks with their corner at `corner`, inside area (of the target's clip).
    void BlitWindow(const Point& corner, const Rect& area, SmallDepthCanvas* depth);
    // What the canvas still holds of the last Draw lets this one restore the touched cells only.
    bool CanRestore(const Canvas& target, const Point& corner) const;
    // The record's key of the ground drawn with its window at corner under clip.
    uint64_t RecordKey(const Point& corner, const Rect& clip) const;
    // A map with ground is placed: before it the cache has no canvas and nothing to show.
    bool HasGround() const { return origin_.x != kUnset && canvasKind_ >= 0; }
    // From the touched runs (runs_), the pieces of the clip to copy (pieces_): per band of cells
    // either its runs or its whole width, whichever costs less; partial_ when some band is not
    // copied whole.
    void PlanRestore(const Rect& clip);
    // Adds area's part inside the clip to the pieces, joined to the last when both are whole
    // bands one under the other.
    void AddPiece(const Rect& area, const Rect& clip);
    // When most cells are touched: the clip's whole width in every band of cells that holds a
    // touched cell, bands one under the other as one piece. Runs would cost more than they spare.
    void PlanWholeBands(const Rect& clip);

    const MapData* map_ = nullptr;
    GroundSource* source_;
    int32_t mapRows_ = 0;
    int32_t mapColumns_ = 0;
    Point origin_{kUnset, kUnset};
    int32_t viewWidth_;
    int32_t viewHeight_;
    int32_t firstRow_ = 0;
    int32_t firstColumn_ = 0;
    int32_t endRow_ = 0;
    int32_t endColumn_ = 0;
    int32_t rows_;
    int32_t columns_;
    std::vector<int32_t> grid_;
    std::vector<uint32_t> slotUsed_;
    // Per slot: the block its canvas shows (BlockKey), kept while the slot is free until the slot
    // takes another block; kNoBlock when unknown, which for a slot in the window means its block
    // waits to be painted. Blocks are pure pictures of the map's tiles, so one painted stays
    // right until the map or the kind of canvas changes.
    static constexpr int64_t kNoBlock = INT64_MIN;
    static int64_t BlockKey(int32_t bx, int32_t by) { return static_cast<int64_t>(bx) << 32 | static_cast<uint32_t>(by); }
    std::vector<int64_t> shows_;
    std::vector<std::unique_ptr<SmallDepthCanvas>> slots_;
    std::vector<PreloadElem> preload_[4];
    // The kind the canvases were made as (1 display memory, 0 main memory), -1 before any.
    int32_t canvasKind_ = -1;
    uint32_t paints_ = 0;
    // Paints of blocks in the window (not of those made ready beside it): with the window's
    // slots and blocks, it names the picture the ground draws.
    uint64_t windowPaints_ = 0;
    // The last Draw's picture: the canvas's writes since, where it was put, under which clip and
    // into which pixels; stale_ once a block, the window or the map may have changed since.
    TouchGrid touched_;
    // The touched runs and the pieces a restoring Draw copies into (kept to spare an allocation
    // each frame).
    std::vector<Rect> runs_;
    std::vector<Rect> pieces_;
    Point lastCorner_;
    Rect lastClip_;
    const uint16_t* lastPixels_ = nullptr;
    int32_t lastStride_ = 0;
    bool stale_ = true;
    bool partial_ = false;
    uint32_t copies_ = 0;
    // One block's part of a row of the window being copied: its pixel columns [firstX, endX) and
    // depth cells [firstCell, endCell) of the target, and where the block's left edge lands.
    struct RowSpan {
        const SmallDepthCanvas* block;
        int32_t left, firstX, endX, cellLeft, firstCell, endCell;
    };
    std::vector<RowSpan> rowSpans_;
    size_t coveredCells_ = 0;
};
