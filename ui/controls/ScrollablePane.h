// The base of every pane whose content may be larger than what it shows: lists, text panes, the
// panes a scrollable control hosts. It owns a horizontal and a vertical scroll bar, lays them out
// along its bottom and right edges, answers their page questions and applies their requests, and
// keeps the view rect: where the whole content lies in the pane's own coordinates (its top-left
// is the content's origin; it reaches beyond the content area when the content is larger).
//
// A subclass supplies the content through the virtual operations below: its size in pixels, its
// scroll range and position in its own units (rows, lines), how many pixels a position is, how
// far the view moves between two positions, and its drawing and input. After each change of its
// content or layout it calls UpdateScrollBars.
//
// It tells its observers of a press in the content ('DGld', no values), of a completed click
// ('DGcl', "Part" 1) and of a press on one of its bars (the bar's 'DGld' again).
#pragma once

#include <cstdint>

#include "app/SubjectObserver.h"
#include "ui/core/Pane.h"

class ScrollPane;

class ScrollablePane : public SubjectObserver, public Pane {
public:
    static constexpr int32_t kHorizontalBarHeight = 16;
    static constexpr int32_t kContentPart = 1;
    static constexpr uint32_t kClicked = 'DGcl';

    struct Extent {
        int32_t height = 0;
        int32_t width = 0;
    };

    // Both bars always exist; a bar that is not wanted is neither laid out nor registered.
    ScrollablePane(uint32_t hasHorizontal, uint32_t hasVertical);
    ~ScrollablePane() override;

    using Pane::IsRegistered;

    // The bar protocol: page questions, scroll requests, presses.
    void OnNotify(SubjectObserver* subject, Message* message) override;

    // The content. Mouse and drag positions are relative to the content area's top-left.
    virtual bool OnContentMouse(Event* event);
    virtual bool OnContentKey(Event* event);
    virtual bool OnContentIme(Event* event);
    virtual bool OnContentDrag(Event* event);
    // (top, left) is the screen position of the pane's origin; the clip is the content area.
    virtual void DrawContent(int32_t top, int32_t left);
    // Positions per page step.
    virtual int16_t GetPageSize(uint32_t horizontal);
    virtual int16_t GetScrollRange(uint32_t horizontal);
    // The position the current view stands for.
    virtual int16_t GetScrollPosFromContent(uint32_t horizontal);
    virtual int16_t PosToPixels(uint32_t horizontal, int16_t position);
    virtual void GetContentSize(Extent* out);
    // How far the view rect moves when the position goes from old to new: for rows of height h,
    // ((old - new) * h) along the axis.
    virtual void GetScrollDelta(Point* out, uint32_t horizontal, int16_t oldPosition, int16_t newPosition);
    // The width of the vertical bar drawn from the sprite: its frame 0's.
    virtual int32_t GetBarWidth(const YPFObject* image);

    // Null for the horizontal bar: flat. The vertical bar's sprite sets the bar width.
    void SetBarImages(const YPFObject* horizontal, const YPFObject* vertical);
    void SetScrollMaximum(int16_t maximum, uint32_t horizontal);
    void SetScrollPosition(int16_t position, uint32_t horizontal);
    int16_t GetScrollMaximum(uint32_t horizontal) const;
    int16_t GetScrollPos(uint32_t horizontal) const;
    // Scrolls exactly as the user would: the bar requests the position and the request comes
    // back through OnNotify.
    void ScrollTo(int16_t position, uint32_t horizontal);
    // Applies a position the content chose itself; one above the maximum becomes the maximum.
    void SetScrollPos(uint32_t horizontal, int16_t oldPosition, int16_t newPosition);
    // Ranges and positions from the content, then the view.
    void UpdateScrollBars();
    void UpdateViewRect();
    void GetContentArea(Rect* out) const { *out = contentArea_; }
    const Rect& GetViewRect() const { return viewRect_; }
    ScrollPane* GetBar(uint32_t horizontal) const { return horizontal ? horizontalBar_ : verticalBar_; }
    int32_t GetBarWidthValue() const { return barWidth_; }

    int32_t GetLastPart() const override;
    void GetPartRect(int32_t part, Rect* out) const override;
    // Lays out the bars and the content area.
    void SetRect(const Rect* rect) override;
    // The pane, then its bars as its children in the same layer.
    void Register(const Rect* rectInParent, Pane* sibling, Pane* parent, int32_t layer) override;
    void Unregister() override;
    bool OnMouseEvent(Event* event) override;
    bool OnKeyEvent(Event* event) override;
    bool OnImeEvent(Event* event) override;
    bool OnPacketEvent(Event* event) override;
    bool OnDragEvent(Event* event) override;
    void Draw(int32_t top, int32_t left) override;

protected:
    // A content that lays itself out otherwise than SetRect does (a band of the pane) sets its
    // area here; the view and bars follow at their next update.
    void SetContentArea(const Rect& area) { contentArea_ = area; }
    // Moves the view by the content's delta for the change of position.
    void MoveView(uint32_t horizontal, int16_t oldPosition, int16_t newPosition);

private:
    uint32_t hasHorizontal_;
    uint32_t hasVertical_;
    ScrollPane* horizontalBar_;
    ScrollPane* verticalBar_;
    int32_t barWidth_ = 0;
    Rect contentArea_;
    Rect viewRect_;
};
