/*
 * Composes a figure and its tinted hair into one off-screen picture, then draws that picture. The
 * setters only store the new frames or colour and drop the cached picture. The next Draw finds it
 * missing and calls Compose, so several changes between two draws cost a single composition. Until
 * SetHairObject has set the three image references, Draw does nothing.
 */
#include "ui/media/HairShapeControlPane.h"

#include "graphics/CacheImageCanvas.h"
#include "graphics/Canvas.h"
#include "graphics/Image.h"
#include "graphics/ImageLib.h"

DEFINE_CLASS_RECORD(HairShapeControlPane, ControlPane)

namespace {

YPFDrawInfo Frame(uint16_t frame) {
    YPFDrawInfo info;
    info.direct = 1;
    info.frame = frame;
    return info;
}

}  // namespace

HairShapeControlPane::HairShapeControlPane(const Rect* rect) : ControlPane(rect) {}

HairShapeControlPane::~HairShapeControlPane() = default;

void HairShapeControlPane::SetHairObject(uint8_t kind, uint8_t shape, const Color* colour) {
    shape_ = shape;
    if (colour) colour_ = *colour;
    const bool female = kind > 0;
    baseFrame_ = female ? kFemaleBaseFrame : kMaleBaseFrame;
    const uint32_t entry = female ? kFemaleEntry : kMaleEntry;
    // The figure, the shapes and the colour layers are objects 0, 1 and 2 of the same entry, so
    // changing the kind has to set all three references together.
    baseImage_.Set(kSlot, entry, 0);
    shapeLayer_.Set(kSlot, entry, 1);
    colourLayer_.Set(kSlot, entry, 2);
    hasObject_ = true;
    picture_.reset();
}

void HairShapeControlPane::SetHairShape(uint8_t shape) {
    picture_.reset();
    shape_ = shape;
}

void HairShapeControlPane::SetHairColor(const Color* colour) {
    picture_.reset();
    if (colour) colour_ = *colour;
}

void HairShapeControlPane::Compose() {
    ImageLib* lib = ImageLib::Instance();
    Rect base;
    Rect hair;
    Rect all;
    if (lib) {
        lib->GetFrameRect(baseImage_, baseFrame_, base);
        lib->GetFrameRect(shapeLayer_, shape_, hair);
    }
    Rect::Union(base, hair, all);
    // Sprite boxes are outside data: one too large for a composition gives an empty picture.
    const bool area = lib && CacheImageCanvas::FitsComposition(all);
    CacheImageCanvas canvas(area ? all.Width() + kAnchorLeft : 0, area ? all.Height() + kAnchorTop : 0,
                            Point{all.top, all.left});
    // The drawing calls below go to the current canvas, so the off-screen one takes its place and
    // the previous one is put back at the end.
    Canvas* previous = Canvas::SetCurrent(&canvas);
    if (area) {
        // Moves the joint box's corner to row 100, column 40 of the canvas: with all.top at -80
        // the offset is 180, and the topmost sprite row lands on 180 - 80 = 100. The canvas is
        // larger than the box by the same 100 and 40, so the far edges still fit.
        const int32_t top = kAnchorTop - all.top;
        const int32_t left = kAnchorLeft - all.left;
        canvas.SetDrawMode(DrawMode::Normal);
        canvas.SetDepthMode(DepthMode::PerPixel);
        canvas.SetDepthWrite(1);
        lib->DrawState(baseImage_, Frame(baseFrame_), top, left);
        // The shape marks its pixels, and only those take the colour.
        canvas.SetMaskWrite(1);
        lib->DrawState(shapeLayer_, Frame(shape_), top, left);
        canvas.SetMaskWrite(0);
        canvas.SetMaskTest(1);
        canvas.SetDrawMode(DrawMode::Multiply);
        canvas.SetDepthMode(DepthMode::Off);
        canvas.SetColor(colour_);
        // The colour layer uses the same frame number as the shape, so the tint belongs to the
        // hair just drawn.
        lib->DrawState(colourLayer_, Frame(shape_), top, left);
        canvas.SetMaskTest(0);
    }
    picture_.reset(canvas.ToImage());
    Canvas::SetCurrent(previous);
}

void HairShapeControlPane::Draw(int32_t top, int32_t left) {
    Canvas* canvas = Canvas::GetCurrent();
    if (!hasObject_ || !canvas) return;
    if (!picture_) Compose();
    canvas->SetDrawMode(DrawMode::Normal);
    canvas->SetDepthMode(DepthMode::Off);
    canvas->DrawImage(picture_.get(), top, left);
}
