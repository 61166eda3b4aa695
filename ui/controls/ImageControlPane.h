// Pictures in dialogs. An image control shows one frame of a sprite (mode 1), a sprite played by
// a state player (mode 2), a ready image it does not own (mode 3) or nothing (mode 0). It can be
// clicked like a button, but events over its transparent pixels fall through to the panes below,
// and its consumes flag decides whether the events it reacts to stop there; the release of a
// click always goes on. The alpha variant draws translucently, the tiled one draws a nine-piece
// frame over its rect, and the equipment variant always stops the events it takes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "graphics/YPFObject.h"
#include "ui/controls/ControlPane.h"

class Image;
class YPFState;

class ImageControlPane : public ControlPane {
public:
    DECLARE_CLASS_RECORD()

    enum Mode : uint32_t { kEmpty = 0, kFrame = 1, kAnimation = 2, kImageObject = 3 };

    // With an image: frame 0 and the given consumes flag; without: empty and consumes 0.
    ImageControlPane(const YPFObject* image, const Rect* rect, uint32_t consumesMouse);
    ~ImageControlPane() override;

    // Null empties the control. A player that is replaced is deleted.
    void SetImage(const YPFObject* image, uint16_t frame);
    // The player becomes the control's (unless image is null: then it stays the caller's).
    void SetAnimation(const YPFObject* image, YPFState* player);
    // The image stays the caller's.
    void SetImageObject(Image* image);
    // A picture looked up again each time it is drawn or tested: the cache that makes it may let
    // it go, and make it anew, while the control shows it.
    void SetImageLookup(std::function<Image*()> lookup);
    void SetConsumesMouse(uint32_t consumes) { consumes_ = consumes; }
    uint32_t GetConsumesMouse() const { return consumes_; }
    // Added to the picture's draw position (not to the transparency test).
    void SetImageOffset(int32_t x, int32_t y) { offset_ = Point{y, x}; }
    Point GetImageOffset() const { return offset_; }
    Mode GetMode() const { return mode_; }
    // The picture shown in the image-object mode (looked up now), else null.
    Image* GetPicture() const { return mode_ != kImageObject ? nullptr : lookup_ ? lookup_() : picture_; }
    YPFState* GetPlayer() const { return player_.get(); }

    // Mode 1 only; the others change nothing.
    void NextFrame();
    void PreviousFrame();
    // Taken only when 0 <= frame < the frame count.
    void SetFrame(int16_t frame);
    uint16_t GetFrame() const { return mode_ == kFrame ? frame_ : 0; }
    // The sprite's frame count in mode 1, 1 otherwise.
    int32_t GetFrameCount() const;

    // (x, y) in own coordinates. Outside a sprite frame's image counts as transparent, outside a
    // ready image as opaque; an empty control has no transparent pixel.
    bool IsTransparentAt(int32_t x, int32_t y) const;

    bool OnMouseEvent(Event* event) override;
    void Draw(int32_t top, int32_t left) override;
    // A sprite frame loaded whole, opaque in every pixel, over the whole area. Only this class's
    // own way of drawing is known to paint so: the variants answer no.
    bool PaintsWhole(int32_t top, int32_t left, const Rect& area) const override;

protected:
    // Draws the picture in the canvas's current draw mode.
    void DrawPicture(int32_t top, int32_t left);

private:
    // The image-object mode, with the picture or the way to look it up (neither: empty).
    void ShowImageObject(Image* image, std::function<Image*()> lookup);
    void Empty();
    void DropPlayer(const YPFState* keep);

    Mode mode_ = kEmpty;
    uint32_t consumes_ = 0;
    YPFObject image_;
    Point offset_;
    uint16_t frame_ = 0;
    std::unique_ptr<YPFState> player_;
    Image* picture_ = nullptr;
    std::function<Image*()> lookup_;
};

class AlphaImageControlPane : public ImageControlPane {
public:
    DECLARE_CLASS_RECORD()

    using ImageControlPane::ImageControlPane;

    // 0 (invisible, still clickable) to 31 (opaque).
    void SetAlpha(uint8_t alpha) { alpha_ = alpha; }
    uint8_t GetAlpha() const { return alpha_; }

    void Draw(int32_t top, int32_t left) override;

private:
    uint8_t alpha_ = 31;
};

class EquipCharControlPane : public ImageControlPane {
public:
    DECLARE_CLASS_RECORD()

    EquipCharControlPane(const YPFObject* image, const Rect* rect) : ImageControlPane(image, rect, 1) {}
};

class TiledImageControlPane : public ControlPane {
public:
    DECLARE_CLASS_RECORD()

    // Null (or an archive slot of -1) means no image.
    TiledImageControlPane(const YPFObject* image, const Rect* rect);
    void SetImage(const YPFObject* image);

    void Draw(int32_t top, int32_t left) override;

private:
    YPFObject image_;
};

// The archive slot that stands for "no image" in sprite names of skins and controls.
inline constexpr uint32_t kNoImageSlot = 0xFFFFFFFFu;
