// Drag and drop: a dragged pane stands for the thing being dragged and follows the mouse in
// layer 4. It captures the mouse and is the pane manager's drag pane; the manager offers
// drag-over events to the panes beneath and, on the release, delivers the drop to the drop
// target and has the dragged pane tell its observers 'DPdr' ("Accepted"). The pane then ends
// the drag and closes itself; its destruction notifies 'DPrm'. Drop targets tell dragged
// things apart by their class.
#pragma once

#include <cstdint>

#include "app/SubjectObserver.h"
#include "graphics/YPFObject.h"
#include "ui/core/Pane.h"

class DraggedPane : public SubjectObserver, public Pane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kLayer = 4;
    static constexpr uint32_t kDropped = 'DPdr';
    static constexpr uint32_t kRemoved = 'DPrm';

    // Registers at the screen rectangle, takes the focus and becomes the drag pane; the mouse
    // keeps its offset from the rectangle's top-left corner.
    DraggedPane(const Rect* screenRect, int32_t mouseY, int32_t mouseX);
    ~DraggedPane() override;

    // Closes the pane and ends the drag: no drag pane, no drop target.
    virtual void EndDrag();

    // In a layer tree (not: attached to observers).
    using Pane::IsRegistered;

    int32_t GetLastPart() const override { return 0; }
    // Moves with the mouse; the left release ends the drag. Every mouse event is taken.
    bool OnMouseEvent(Event* event) override;

    const Point& GetGrabOffset() const { return grab_; }

private:
    Point grab_;
};

// A dragged pane that draws one frame of a sprite.
class YPFFrameDraggedPane : public DraggedPane {
public:
    DECLARE_CLASS_RECORD()

    YPFFrameDraggedPane(const YPFObject* image, uint16_t frame, const Rect* screenRect, int32_t mouseY,
                        int32_t mouseX);

    void Draw(int32_t top, int32_t left) override;

    const YPFObject& GetImage() const { return image_; }
    uint16_t GetFrame() const { return frame_; }

private:
    YPFObject image_;
    uint16_t frame_;
};

// A dragged sum of money: recognised by its class alone.
class MoneyDraggedPane : public YPFFrameDraggedPane {
public:
    DECLARE_CLASS_RECORD()
    using YPFFrameDraggedPane::YPFFrameDraggedPane;
};

// An entry dragged out of a list: which list (source id) and which slot of it (index).
class DraggedListCell : public YPFFrameDraggedPane {
public:
    DECLARE_CLASS_RECORD()

    DraggedListCell(int32_t sourceId, int32_t index, const YPFObject* image, uint16_t frame, const Rect* screenRect,
                    int32_t mouseY, int32_t mouseX);

    int32_t GetSourceId() const { return sourceId_; }
    int32_t GetIndex() const { return index_; }

private:
    int32_t sourceId_;
    int32_t index_;
};

// The rect of the given size centred on the mouse (screen coordinates), where a dragged pane
// starts.
Rect CentredDragRect(Point mouse, int32_t height, int32_t width);

// What a control that makes dragged panes keeps of the one it made: watched for its drop and its
// going, let go of with either (or when the control goes first).
class DraggedPaneWatch {
public:
    DraggedPane* Get() const { return pane_; }
    void Watch(DraggedPane* pane, SubjectObserver* observer);
    // Whether the message is the watched pane's drop or going; the watch is let go of then.
    bool Ended(const SubjectObserver* subject, const Message* message, SubjectObserver* observer);
    void Release(SubjectObserver* observer);

private:
    DraggedPane* pane_ = nullptr;
};
