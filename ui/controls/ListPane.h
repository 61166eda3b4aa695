// The list templates: a scrollable grid of cells over a vector of rows, with selection,
// tooltips and an estimate window on the right button; DragListPane adds dragging cells out and
// dropping dragged cells in. A derived list draws its cells and fills the hooks.
//
// Cell i lies in row i / columns and column i mod columns. Vertically the scroll unit is one
// row and the page is the visible rows less one; horizontally the unit is 20 pixels and the
// page is 1.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Event.h"
#include "app/EventMan.h"
#include "app/Message.h"
#include "ui/controls/ScrollablePane.h"
#include "ui/core/ColorOfType.h"
#include "ui/core/Cursor.h"
#include "ui/core/DraggedPane.h"
#include "ui/core/PaneMan.h"

namespace listpane {

constexpr uint32_t kSelected = 'LPsc';
constexpr int32_t kColumnUnit = 20;
constexpr uint32_t kResendMs = 300;
// A press becomes a drag once the pointer leaves this many pixels on each side of it.
constexpr int32_t kDragSlack = 5;

// Where the cells lie: shared by every row type.
struct Grid {
    int32_t rowHeight = 1;
    int32_t columnWidth = 1;
    int32_t columns = 1;

    int32_t Rows(size_t cells) const {
        return static_cast<int32_t>((cells + static_cast<size_t>(columns) - 1) / static_cast<size_t>(columns));
    }
    // The cell's rectangle with the content's origin at (originY, originX).
    Rect CellRect(int32_t index, int32_t originY, int32_t originX) const {
        const int32_t row = index / columns;
        const int32_t column = index % columns;
        const int32_t top = originY + row * rowHeight;
        const int32_t left = originX + column * columnWidth;
        return Rect{top, left, top + rowHeight, left + columnWidth};
    }
    // The cell at (y, x) measured from the content's origin; -1 outside every cell.
    int32_t CellAt(int32_t y, int32_t x, size_t cells) const {
        if (y < 0 || x < 0) return -1;
        const int32_t column = x / columnWidth;
        if (column >= columns) return -1;
        const int64_t index = static_cast<int64_t>(y / rowHeight) * columns + column;
        return index < static_cast<int64_t>(cells) ? static_cast<int32_t>(index) : -1;
    }
    // Positions past the visible extent, rounded up.
    static int16_t Range(int32_t contentExtent, int32_t visibleExtent, int32_t unit) {
        const int32_t over = contentExtent - visibleExtent;
        if (over <= 0 || unit <= 0) return 0;
        return static_cast<int16_t>(std::min<int32_t>((over + unit - 1) / unit, 30000));
    }
};

// What a list's estimate window shows for a cell: the text of its fields, the name in its colour
// and an icon code (0 none) with the icon's tint.
struct Estimate {
    std::u16string text;
    std::u16string name;
    Color nameColour;
    uint16_t icon = 0;
    Color iconColour;
};

// Gives out the ids that tell dragged cells of different lists apart.
int32_t NextListId();

}  // namespace listpane

template <typename T>
class ListPane : public ScrollablePane {
public:
    ListPane(int32_t cellWidth, int32_t cellHeight, uint32_t hasHorizontal, uint32_t hasVertical, int32_t columns)
        : ScrollablePane(hasHorizontal, hasVertical) {
        grid_.columnWidth = std::max<int32_t>(1, cellWidth);
        grid_.rowHeight = std::max<int32_t>(1, cellHeight);
        grid_.columns = std::max<int32_t>(1, columns);
    }
    ~ListPane() override {
        if (EventMan* events = EventMan::Instance()) events->RemoveHoverTimer(reinterpret_cast<uintptr_t>(this));
    }

    // The cell's rectangle in the pane's coordinates (the scroll offset taken off).
    virtual void GetCellRect(int32_t index, Rect* out) {
        const Rect& view = GetViewRect();
        *out = grid_.CellRect(index, view.top, view.left);
    }
    virtual void OnItemActivated() {}
    // mode 1: text in colour class 1; mode 3: text in class 3 (value) on class 6; others: none.
    virtual void GetCellToolTip(int32_t, const T&, std::u16string* text, int32_t* mode, uint8_t* value) {
        text->clear();
        *mode = 1;
        *value = 0;
    }
    virtual void GetCellEstimate(int32_t, listpane::Estimate* estimate) { *estimate = listpane::Estimate{}; }
    // (y, x) in screen coordinates.
    virtual void ShowCellEstimate(int32_t, int32_t, const listpane::Estimate&) {}
    virtual void HideCellEstimate() {}
    virtual void DrawCell(int32_t, const T&, const Rect&) {}

    // Notifies 'LPsc' also when the index did not change.
    void Select(int32_t index) {
        selected_ = index;
        Message message(listpane::kSelected);
        Notify(&message);
    }
    int32_t GetSelected() const { return selected_; }
    int32_t GetCount() const { return static_cast<int32_t>(rows_.size()); }
    int32_t GetColumns() const { return grid_.columns; }
    const T& GetRow(int32_t index) const { return rows_[static_cast<size_t>(index)]; }
    T& GetRow(int32_t index) { return rows_[static_cast<size_t>(index)]; }
    void AddRow(const T& row) {
        rows_.push_back(row);
        UpdateScrollBars();
    }
    // Removes count rows from first on (both clamped to the rows there are). A selected row among
    // them clears the selection (through Select, so 'LPsc' is told); one after them keeps its
    // selection, count rows higher up, told with 'LPsc' only when notifyMoved asks for it.
    void RemoveRange(int32_t first, int32_t count, bool notifyMoved = false) {
        const int32_t size = GetCount();
        first = std::clamp(first, 0, size);
        count = std::clamp(count, 0, size - first);
        if (count == 0) return;
        rows_.erase(rows_.begin() + first, rows_.begin() + first + count);
        if (selected_ >= first && selected_ < first + count) {
            Select(-1);
        } else if (selected_ >= first + count) {
            selected_ -= count;
            if (notifyMoved) Select(selected_);
        }
        UpdateScrollBars();
    }
    void RemoveAll() {
        rows_.clear();
        selected_ = -1;
        UpdateScrollBars();
    }
    // The cell under a point of the content area's coordinates; -1 when none.
    int32_t CellAtContentPoint(int32_t y, int32_t x) const {
        Rect area;
        GetContentArea(&area);
        const Rect& view = GetViewRect();
        return grid_.CellAt(y + area.top - view.top, x + area.left - view.left, rows_.size());
    }

    // ScrollablePane's content.
    void GetContentSize(Extent* out) override {
        out->height = grid_.Rows(rows_.size()) * grid_.rowHeight;
        out->width = grid_.columns * grid_.columnWidth;
    }
    int16_t PosToPixels(uint32_t horizontal, int16_t position) override {
        return static_cast<int16_t>(position * (horizontal ? listpane::kColumnUnit : grid_.rowHeight));
    }
    void GetScrollDelta(Point* out, uint32_t horizontal, int16_t oldPosition, int16_t newPosition) override {
        const int32_t steps = oldPosition - newPosition;
        *out = Point{};
        if (horizontal) {
            out->x = steps * listpane::kColumnUnit;
        } else {
            out->y = steps * grid_.rowHeight;
        }
    }
    int16_t GetPageSize(uint32_t horizontal) override {
        if (horizontal) return 1;
        Rect area;
        GetContentArea(&area);
        return static_cast<int16_t>(area.Height() / grid_.rowHeight - 1);
    }
    int16_t GetScrollRange(uint32_t horizontal) override {
        Extent size;
        GetContentSize(&size);
        Rect area;
        GetContentArea(&area);
        return horizontal ? listpane::Grid::Range(size.width, area.Width(), listpane::kColumnUnit)
                          : listpane::Grid::Range(size.height, area.Height(), grid_.rowHeight);
    }
    int16_t GetScrollPosFromContent(uint32_t horizontal) override {
        Rect area;
        GetContentArea(&area);
        const Rect& view = GetViewRect();
        return horizontal ? static_cast<int16_t>((area.left - view.left) / listpane::kColumnUnit)
                          : static_cast<int16_t>((area.top - view.top) / grid_.rowHeight);
    }

    void DrawContent(int32_t top, int32_t left) override {
        Rect area;
        GetContentArea(&area);
        // Only the rows the area can show are looked at: a long list draws as fast as a short one.
        int32_t first = 0, end = GetCount();
        if (grid_.rowHeight > 0) {
            const Rect& view = GetViewRect();
            const int64_t firstRow = std::max<int64_t>(0, (int64_t{area.top} - view.top) / grid_.rowHeight);
            const int64_t endRow = std::max<int64_t>(0, (int64_t{area.bottom} - view.top) / grid_.rowHeight + 1);
            first = static_cast<int32_t>(std::min<int64_t>(firstRow * grid_.columns, end));
            end = static_cast<int32_t>(std::min<int64_t>(endRow * grid_.columns, end));
        }
        for (int32_t i = first; i < end; ++i) {
            Rect cell;
            GetCellRect(i, &cell);
            if (!Rect::Intersect(cell, area, nullptr)) continue;
            Rect::Offset(cell, left, top);
            DrawCell(i, rows_[static_cast<size_t>(i)], cell);
        }
    }

    bool OnContentMouse(Event* event) override { return HandleListMouse(event); }

protected:
    // The mouse table of a plain list; the point is in the content area's coordinates.
    bool HandleListMouse(Event* event) {
        Rect area;
        GetContentArea(&area);
        const int32_t y = std::clamp(event->y, 0, std::max(0, area.Height() - 1));
        const int32_t x = std::clamp(event->x, 0, std::max(0, area.Width() - 1));
        const int32_t cell = CellAtContentPoint(y, x);
        const bool captured = GetFocusPart() != -1;
        switch (event->kind) {
        case EventKind::MouseMove:
            if (!captured) {
                if (HitTest(event->y + area.top, event->x + area.left) == -1) return false;
                if (Cursor* cursor = Cursor::Instance()) cursor->SetState(0);
                ShowCellToolTip(cell);
                return true;
            }
            SelectAndReveal(cell);
            return true;
        case EventKind::LeftButtonDown:
            if (cell >= 0) Select(cell);
            if (EventMan* events = EventMan::Instance())
                events->AddHoverTimer(reinterpret_cast<uintptr_t>(this), listpane::kResendMs);
            SetFocus(kContentPart);
            return true;
        case EventKind::LeftButtonDoubleClick:
            if (cell >= 0) {
                Select(cell);
                OnItemActivated();
            }
            return true;
        case EventKind::LeftButtonUp:
            if (!captured) return false;
            if (cell >= 0) Select(cell);
            SetFocus(-1);
            if (EventMan* events = EventMan::Instance())
                events->RemoveHoverTimer(reinterpret_cast<uintptr_t>(this));
            return true;
        case EventKind::RightButtonDown:
            if (cell >= 0) {
                listpane::Estimate estimate;
                GetCellEstimate(cell, &estimate);
                Point origin;
                if (PaneMan* panes = PaneMan::Instance()) panes->GetAbsolutePosition(&origin, this);
                ShowCellEstimate(origin.y + area.top + event->y, origin.x + area.left + event->x, estimate);
            }
            return true;
        case EventKind::RightButtonUp:
            HideCellEstimate();
            return true;
        default:
            return false;
        }
    }

    void ShowCellToolTip(int32_t cell) {
        if (cell < 0) {
            HideToolTip();
            return;
        }
        std::u16string text;
        int32_t mode = 0;
        uint8_t value = 0;
        GetCellToolTip(cell, rows_[static_cast<size_t>(cell)], &text, &mode, &value);
        if (text.empty() || (mode != 1 && mode != 3)) {
            HideToolTip();
        } else if (mode == 1) {
            ShowToolTip(kContentPart, text.c_str(), GetColorOfType(1, 0));
        } else {
            ShowToolTipEx(kContentPart, text.c_str(), GetColorOfType(3, value), GetColorOfType(6, 0));
        }
    }

    // Selects the cell and scrolls the rows needed to bring its middle into the content area.
    void SelectAndReveal(int32_t cell) {
        if (cell < 0) return;
        Select(cell);
        Reveal(cell, cell);
    }

    // Scrolls so that the cells first and last lie in the content area (the first wins).
    void Reveal(int32_t first, int32_t last) {
        Rect area;
        GetContentArea(&area);
        const int16_t old = GetScrollPos(0);
        int32_t wanted = old;
        Rect lastRect;
        GetCellRect(std::min(last, GetCount() - 1), &lastRect);
        if (lastRect.bottom > area.bottom) wanted += (lastRect.bottom - area.bottom + grid_.rowHeight - 1) / grid_.rowHeight;
        Rect firstRect;
        GetCellRect(std::max(first, 0), &firstRect);
        if (firstRect.top - (wanted - old) * grid_.rowHeight < area.top)
            wanted -= (area.top - (firstRect.top - (wanted - old) * grid_.rowHeight) + grid_.rowHeight - 1) / grid_.rowHeight;
        wanted = std::clamp<int32_t>(wanted, 0, GetScrollMaximum(0));
        if (wanted != old) SetScrollPos(0, old, static_cast<int16_t>(wanted));
    }

    std::vector<T> rows_;
    int32_t selected_ = -1;
    listpane::Grid grid_;
};

template <typename T>
class DragListPane : public ListPane<T> {
public:
    using ListPane<T>::ListPane;
    ~DragListPane() override { EndDragWatch(); }

    // The grab offset is the press point's offset inside the pressed cell.
    virtual bool CanDrag(int32_t, const Point&) { return false; }
    virtual DraggedPane* MakeDraggedCell(int32_t, const Point&, const Point&) { return nullptr; }
    virtual void OnDropCell(DraggedListCell*, int32_t) {}

    int32_t GetListId() const { return listId_; }
    int32_t GetDropCell() const { return dropCell_; }

    void OnNotify(SubjectObserver* subject, Message* message) override {
        if (subject == dragged_ && (message->code == DraggedPane::kDropped || message->code == DraggedPane::kRemoved)) {
            EndDragWatch();
            return;
        }
        ListPane<T>::OnNotify(subject, message);
    }

    bool OnContentMouse(Event* event) override {
        Rect area;
        this->GetContentArea(&area);
        const bool captured = this->GetFocusPart() != -1;
        if (event->kind == EventKind::MouseMove && !captured) {
            if (Cursor* cursor = Cursor::Instance(); cursor && cursor->IsStateLocked()) {
                cursor->UnlockState();
                if (this->HitTest(event->y + area.top, event->x + area.left) == -1) return false;
                this->ShowCellToolTip(this->CellAtContentPoint(event->y, event->x));
                return true;
            }
            return this->HandleListMouse(event);
        }
        if (event->kind == EventKind::LeftButtonDown) {
            pressPoint_ = Point{event->y, event->x};
            pressedCell_ = this->CellAtContentPoint(event->y, event->x);
            return this->HandleListMouse(event);
        }
        if (event->kind == EventKind::MouseMove && captured && pressedCell_ >= 0 &&
            (std::abs(event->y - pressPoint_.y) > listpane::kDragSlack ||
             std::abs(event->x - pressPoint_.x) > listpane::kDragSlack)) {
            Rect cell;
            this->GetCellRect(pressedCell_, &cell);
            const Point grab{pressPoint_.y + area.top - cell.top, pressPoint_.x + area.left - cell.left};
            const int32_t index = pressedCell_;
            if (CanDrag(index, grab)) {
                pressedCell_ = -1;
                Point origin;
                if (PaneMan* panes = PaneMan::Instance()) panes->GetAbsolutePosition(&origin, this);
                const Point screen{origin.y + area.top + event->y, origin.x + area.left + event->x};
                if (DraggedPane* made = MakeDraggedCell(index, grab, screen)) {
                    EndDragWatch();
                    dragged_ = made;
                    made->Attach(this, DraggedPane::kDropped);
                    made->Attach(this, DraggedPane::kRemoved);
                }
                return true;
            }
        }
        return this->HandleListMouse(event);
    }

    bool OnContentDrag(Event* event) override {
        if (!event->pane || !event->pane->IsKindOf(&DraggedListCell::classRecord)) return false;
        auto* cell = static_cast<DraggedListCell*>(event->pane);
        const int32_t over = this->CellAtContentPoint(event->y, event->x);
        if (event->kind == EventKind::DragOver) {
            if (over < 0) {
                this->SetDropTarget(-1);
                dropCell_ = -1;
                return false;
            }
            this->SetDropTarget(0);
            dropCell_ = over;
            this->Reveal(over - this->GetColumns(), over + this->GetColumns());
            return true;
        }
        if (event->kind == EventKind::DragDrop) {
            if (dropCell_ < 0) return false;
            const int32_t target = dropCell_;
            dropCell_ = -1;
            OnDropCell(cell, target);
            return true;
        }
        return false;
    }

private:
    void EndDragWatch() {
        if (EventMan* events = EventMan::Instance())
            events->RemoveHoverTimer(reinterpret_cast<uintptr_t>(static_cast<ListPane<T>*>(this)));
        if (!dragged_) return;
        dragged_->Detach(this, DraggedPane::kDropped);
        dragged_->Detach(this, DraggedPane::kRemoved);
        dragged_ = nullptr;
    }

    int32_t listId_ = listpane::NextListId();
    Point pressPoint_;
    int32_t pressedCell_ = -1;
    int32_t dropCell_ = -1;
    DraggedPane* dragged_ = nullptr;
};
