/*
 * Shows a picture as a clickable control, taken from one of several sources selected by mode_. The
 * setters switch the source and let go of a player or lookup that no longer applies. DrawPicture
 * and IsTransparentAt both branch on the same mode, so OnMouseEvent can let events fall through
 * where the picture has no visible pixel. The alpha variant reuses DrawPicture under another draw
 * mode, while the tiled control keeps its own sprite and draws it as a frame.
 */
#include "ui/controls/ImageControlPane.h"

#include <typeinfo>

#include "app/Event.h"
#include "graphics/Canvas.h"
#include "graphics/Image.h"
#include "graphics/ImageLib.h"
#include "graphics/YPFState.h"

DEFINE_CLASS_RECORD(ImageControlPane, ControlPane)
DEFINE_CLASS_RECORD(AlphaImageControlPane, ImageControlPane)
DEFINE_CLASS_RECORD(EquipCharControlPane, ImageControlPane)
DEFINE_CLASS_RECORD(TiledImageControlPane, ControlPane)

ImageControlPane::ImageControlPane(const YPFObject* image, const Rect* rect, uint32_t consumesMouse)
    : ControlPane(rect) {
    if (image) {
        mode_ = kFrame;
        image_ = *image;
        consumes_ = consumesMouse;
    }
}

ImageControlPane::~ImageControlPane() = default;

void ImageControlPane::DropPlayer(const YPFState* keep) {
    // Passing null deletes whatever player is held; passing the held player keeps it.
    if (player_.get() != keep) player_.reset();
}

// The sprite, frame number, offset and consumes flag survive; with mode_ at kEmpty the sprite and
// frame are not used.
void ImageControlPane::Empty() {
    DropPlayer(nullptr);
    mode_ = kEmpty;
    picture_ = nullptr;
    lookup_ = nullptr;
}

void ImageControlPane::SetImage(const YPFObject* image, uint16_t frame) {
    if (!image) {
        Empty();
        return;
    }
    DropPlayer(nullptr);
    lookup_ = nullptr;
    mode_ = kFrame;
    image_ = *image;
    // The frame is stored without the range check that SetFrame makes.
    frame_ = frame;
}

// Resetting a unique_ptr to the pointer it already holds would delete the player and leave a
// dangling pointer, so the two are compared first.
void ImageControlPane::SetAnimation(const YPFObject* image, YPFState* player) {
    if (!image) {
        Empty();
        return;
    }
    // The player already held is kept: only the sprite changes.
    if (player_.get() != player) player_.reset(player);
    lookup_ = nullptr;
    mode_ = kAnimation;
    image_ = *image;
}

void ImageControlPane::SetImageObject(Image* image) { ShowImageObject(image, nullptr); }

void ImageControlPane::SetImageLookup(std::function<Image*()> lookup) { ShowImageObject(nullptr, std::move(lookup)); }

// GetPicture prefers a lookup over a plain image. The lookup is kept until another setter replaces
// it, so whatever it captures must stay valid that long.
void ImageControlPane::ShowImageObject(Image* image, std::function<Image*()> lookup) {
    if (!image && !lookup) {
        Empty();
        return;
    }
    DropPlayer(nullptr);
    mode_ = kImageObject;
    picture_ = image;
    lookup_ = std::move(lookup);
}

int32_t ImageControlPane::GetFrameCount() const { return mode_ == kFrame ? FrameCount(image_) : 1; }

// Wraps at the end: with 4 frames, 3 becomes (3 + 1) % 4 = 0.
void ImageControlPane::NextFrame() {
    const int32_t count = GetFrameCount();
    // A sprite without frames (a damaged skin) has nothing to step through.
    if (mode_ == kFrame && count > 0) frame_ = static_cast<uint16_t>((frame_ + 1) % count);
}

void ImageControlPane::PreviousFrame() {
    const int32_t count = GetFrameCount();
    // Frame 0 is handled apart because 0 - 1 would give a negative remainder. With 4 frames, 0
    // goes to 3 and 3 to 2; a stored frame past the end, say 9, comes back into range as 8 % 4 =
    // 0.
    if (mode_ == kFrame && count > 0) frame_ = static_cast<uint16_t>(frame_ == 0 ? count - 1 : (frame_ - 1) % count);
}

void ImageControlPane::SetFrame(int16_t frame) {
    if (mode_ == kFrame && frame >= 0 && frame < GetFrameCount()) frame_ = static_cast<uint16_t>(frame);
}

bool ImageControlPane::IsTransparentAt(int32_t x, int32_t y) const {
    ImageLib* images = ImageLib::Instance();
    Image* image = nullptr;
    Rect box;
    switch (mode_) {
    case kFrame:
        if (images) {
            image = images->GetFrameImage(image_, frame_);
            images->GetFrameRect(image_, frame_, box);
        }
        break;
    case kAnimation:
        if (images && player_) {
            YPFDrawInfo info;
            // The player is asked at the moment of the test, so the pixel checked belongs to the
            // state it is in now.
            player_->GetDrawInfo(info);
            image = images->GetDrawInfoImage(image_, info);
            images->GetDrawInfoRect(image_, info, box);
        }
        break;
    case kImageObject: {
        const Image* picture = GetPicture();
        // A lookup may yield nothing; the control then lets events through.
        if (!picture) return true;
        // The bounds are checked first so the picture is never asked about a pixel it does not
        // have.
        const bool inside = x >= 0 && y >= 0 && x < picture->GetWidth() && y < picture->GetHeight();
        return inside && picture->IsTransparentAt(x, y);
    }
    default:
        return false;
    }
    // A sprite frame's image sits at its box, not at the control's corner, so the point is shifted
    // into image coordinates: with box.left 10, x = 12 reads column 2. A missing image counts as
    // transparent.
    const int32_t lx = x - box.left;
    const int32_t ly = y - box.top;
    if (!image || lx < 0 || ly < 0 || lx >= image->GetWidth() || ly >= image->GetHeight()) return true;
    return image->IsTransparentAt(lx, ly);
}

bool ImageControlPane::OnMouseEvent(Event* event) {
    const int32_t hit = HitTest(event->y, event->x);
    const bool captured = IsCaptured();
    // HitTest takes y first, IsTransparentAt x first. The pixel is looked up only when the control
    // is hit.
    const bool transparent = hit == 0 && IsTransparentAt(event->x, event->y);
    const bool result = consumes_ != 0;
    if (event->kind == EventKind::LeftButtonUp) {
        // The release always ends a capture, also over a transparent pixel (the capture would
        // otherwise swallow the next click anywhere), and always goes on to the panes below.
        if (captured) {
            SetFocus(-1);
            if (hit == 0 && !transparent) NotifyClick(0);
        }
        return false;
    }
    // From here on a transparent pixel counts as not being on the control, for moves, presses and
    // the other buttons alike, whatever consumes_ says.
    if (transparent) return false;
    switch (event->kind) {
    case EventKind::MouseMove:
        SetNormalCursor();
        if (captured) {
            // Off the control hit is -1, which shows it released while the capture goes on.
            SetPressed(hit);
            return result;
        }
        if (hit == -1) return false;
        HoverPart(0, toolTip_);
        return result;
    case EventKind::LeftButtonDown:
    case EventKind::LeftButtonDoubleClick:
        if (hit == -1) return false;
        PressWithNotice(0);
        return result;
    default:
        return TakesOtherButton(event->kind, captured, hit != -1);
    }
}

void ImageControlPane::DrawPicture(int32_t top, int32_t left) {
    Canvas* canvas = Canvas::GetCurrent();
    ImageLib* images = ImageLib::Instance();
    if (!canvas || !images) return;
    // The caller's position is shifted here, once for all modes; PaintsWhole must add the same
    // offset to describe what is drawn.
    top += offset_.y;
    left += offset_.x;
    switch (mode_) {
    case kFrame:
        images->DrawFrame(image_, frame_, top, left);
        break;
    case kAnimation:
        if (player_) {
            YPFDrawInfo info;
            player_->GetDrawInfo(info);
            images->DrawState(image_, info, top, left);
        }
        break;
    case kImageObject:
        canvas->DrawImage(GetPicture(), top, left);
        break;
    default:
        break;
    }
}

void ImageControlPane::Draw(int32_t top, int32_t left) {
    // DrawPicture uses whatever mode the canvas is in, so the mode is set before it, or a
    // translucent one set by an AlphaImageControlPane could apply here.
    if (Canvas* canvas = Canvas::GetCurrent()) canvas->SetDrawMode(DrawMode::Normal);
    DrawPicture(top, left);
}

bool ImageControlPane::PaintsWhole(int32_t top, int32_t left, const Rect& area) const {
    // The exact type is compared, so any derived class answers false, even one that does not
    // override Draw.
    if (typeid(*this) != typeid(ImageControlPane) || mode_ != kFrame) return false;
    ImageLib* images = ImageLib::Instance();
    Rect box;
    if (!images || !images->GetFrameRect(image_, frame_, box)) return false;
    // The image a draw would take now: a copy with its runs only has no pixels and draws none.
    const Image* picture = images->GetFrameImage(image_, frame_);
    if (!picture || !picture->GetPixels() || picture->GetUniformLevel() != Image::kOpaqueLevel) return false;
    // Repeats the placement of a draw: top 100, offset 5 and box.top 2 give y = 107, and a picture
    // 50 high then reaches to 157.
    const int32_t y = top + offset_.y + box.top, x = left + offset_.x + box.left;
    return Rect::Covers(Rect{y, x, y + picture->GetHeight(), x + picture->GetWidth()}, area);
}

void AlphaImageControlPane::Draw(int32_t top, int32_t left) {
    Canvas* canvas = Canvas::GetCurrent();
    if (!canvas) return;
    canvas->SetDrawMode(DrawMode::Translucent);
    // The strength is set on the canvas before each draw, since the canvas is shared with other
    // panes.
    canvas->SetAlpha(alpha_);
    DrawPicture(top, left);
}

TiledImageControlPane::TiledImageControlPane(const YPFObject* image, const Rect* rect) : ControlPane(rect) {
    SetImage(image);
}

void TiledImageControlPane::SetImage(const YPFObject* image) {
    if (image) {
        image_ = *image;
    } else {
        // Only the slot is marked, which is all that Draw checks before drawing.
        image_.slot = kNoImageSlot;
    }
}

void TiledImageControlPane::Draw(int32_t top, int32_t left) {
    if (image_.slot == kNoImageSlot) return;
    // Works on a copy, so moving it by the draw position leaves the pane's own rect unchanged.
    // Offset takes the horizontal shift first.
    Rect r = GetRect();
    Rect::Offset(r, left, top);
    DrawFrame(&image_, &r);
}
