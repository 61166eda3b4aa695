// The hair-style preview of the character-creation window: a figure (the base image) with a
// hair shape over it whose own pixels take the chosen hair colour. The picture is composed off
// screen once per change and then drawn as it is.
#pragma once

#include <cstdint>
#include <memory>

#include "app/Color.h"
#include "graphics/YPFObject.h"
#include "ui/controls/ControlPane.h"

class Image;

class HairShapeControlPane : public ControlPane {
public:
    DECLARE_CLASS_RECORD()

    // The preview sprites are entries of the Basic archive: objects 0 the figure, 1 the hair
    // shapes, 2 their colour layers.
    static constexpr uint32_t kSlot = 0;
    static constexpr uint32_t kMaleEntry = 15;
    static constexpr uint32_t kFemaleEntry = 29;
    static constexpr uint8_t kMaleBaseFrame = 15;
    static constexpr uint8_t kFemaleBaseFrame = 13;
    // Where the figure's anchor lies in the composed picture.
    static constexpr int32_t kAnchorTop = 100;
    static constexpr int32_t kAnchorLeft = 40;

    explicit HairShapeControlPane(const Rect* rect);
    ~HairShapeControlPane() override;

    // Kind 0 the male figure, any other the female one. A null colour keeps the colour.
    void SetHairObject(uint8_t kind, uint8_t shape, const Color* colour);
    void SetHairShape(uint8_t shape);
    void SetHairColor(const Color* colour);

    // Nothing before SetHairObject.
    void Draw(int32_t top, int32_t left) override;

    // The composed picture; null until the next Draw after a change.
    const Image* GetPicture() const { return picture_.get(); }

private:
    void Compose();

    uint8_t baseFrame_ = 0;
    uint8_t shape_ = 0;
    Color colour_{0, 0, 0, 0};
    std::unique_ptr<Image> picture_;
    bool hasObject_ = false;
    YPFObject shapeLayer_;
    YPFObject colourLayer_;
    YPFObject baseImage_;
};
