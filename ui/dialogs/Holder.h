// The frame pane that carries one or more skinned dialogs: it draws the frame image of its skin
// entry and lets the mouse through to the panes beneath. A modal holder is on the pane
// manager's modal list while it is registered.
#pragma once

#include <cstdint>

#include "graphics/YPFObject.h"
#include "ui/core/Pane.h"

class Holder : public Pane {
public:
    DECLARE_CLASS_RECORD()

    explicit Holder(uint32_t modal);
    ~Holder() override;

    void SetImage(const YPFObject& image) { image_ = image; }
    const YPFObject& GetImage() const { return image_; }
    uint32_t IsModal() const { return modal_; }

    void Register(const Rect* rectInParent, Pane* sibling, Pane* parent, int32_t layer) override;
    void Unregister() override;
    bool OnMouseEvent(Event* event) override;
    // A move lets go of the lit area and the tooltip, which ask for their frames themselves.
    bool AsksFramesForRepeatedMoves() const override { return true; }
    void Draw(int32_t top, int32_t left) override;

private:
    uint32_t modal_;
    YPFObject image_;
};
