// Scrolling content in dialogs. The scrollable control frames one scrollable pane made by code (a
// list, a text pane): the pane covers the control exactly, follows its registration and rect,
// draws its vertical bar from the control's sprite, and its clicks reach the dialog as the
// control's 'DGld' and 'DGcl'. The pane scroller stacks whole panes one under the other and
// scrolls them pixel by pixel with its own vertical bar, following each newly added pane.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/YPFObject.h"
#include "ui/controls/ControlPane.h"

class ScrollablePane;
class ScrollPane;

class ScrollableControlPane : public ControlPane {
public:
    DECLARE_CLASS_RECORD()

    ScrollableControlPane(const YPFObject* barImage, const Rect* rect);
    ~ScrollableControlPane() override;

    // Takes the pane (deleting one hosted before); null leaves the control empty.
    void SetPane(ScrollablePane* pane);
    ScrollablePane* GetPane() const { return pane_; }

    // Forwarded to the hosted pane; without one they do nothing and answer 0. SetScrollPosition
    // only moves the bar: a caller that wants the content to move uses ScrollTo.
    void SetScrollMaximum(int16_t maximum, uint32_t horizontal);
    void SetScrollPosition(int16_t position, uint32_t horizontal);
    int16_t GetScrollMaximum(uint32_t horizontal) const;
    int16_t GetScrollPos(uint32_t horizontal) const;
    void ScrollTo(int16_t position, uint32_t horizontal);
    void UpdateScrollBars();

    // The hosted pane's clicks and presses, as this control's.
    void OnNotify(SubjectObserver* subject, Message* message) override;
    int32_t GetLastPart() const override;
    void SetRect(const Rect* rect) override;
    void Register(const Rect* rectInParent, Pane* sibling, Pane* parent, int32_t layer) override;
    void Unregister() override;

private:
    YPFObject barImage_;
    ScrollablePane* pane_ = nullptr;
};

class PaneScrollerControlPane : public ControlPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kBarWidth = 16;

    PaneScrollerControlPane(const YPFObject* barImage, const Rect* rect);
    ~PaneScrollerControlPane() override;

    int32_t GetPaneCount() const { return static_cast<int32_t>(panes_.size()); }
    Pane* GetPane(int32_t index) const;
    // The width a stacked pane should have.
    int32_t GetPaneWidth() const;
    int32_t GetScrollBarWidth() const;
    void SetSpacing(int32_t spacing) { spacing_ = spacing; }
    int32_t GetContentHeight() const { return contentHeight_; }
    ScrollPane* GetBar() const { return bar_; }

    // Takes the pane and stacks it below the others; the view follows it. Before the scroller
    // is registered the pane is only placed: Register registers it.
    void AddPane(Pane* pane);
    // Forgets the panes without unregistering or deleting them (callers do that first).
    void RemoveAllPanes();
    // Moves the bar and the panes to the position, without a limit.
    void ScrollTo(int32_t position);

    // 'SPcu' is answered with the visible height; 'SPsc' is applied.
    void OnNotify(SubjectObserver* subject, Message* message) override;
    // The control, its bar, then the stacked panes.
    void Register(const Rect* rectInParent, Pane* sibling, Pane* parent, int32_t layer) override;
    void Unregister() override;
    // The wheel scrolls one pixel a step; moves hover as over any control.
    bool OnMouseEvent(Event* event) override;

private:
    ScrollPane* bar_;
    int32_t spacing_ = 0;
    int32_t contentHeight_ = 0;
    std::vector<Pane*> panes_;
};
