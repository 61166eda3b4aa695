// The image store and the image library for tests that draw sprites: sprite files built with
// the world generator's writers are installed under (slot, entry); a 565 canvas is current.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/ByteSource.h"
#include "graphics/Canvas.h"
#include "graphics/ImageLib.h"
#include "graphics/ImagePool.h"
#include "graphics/PixelMode.h"
#include "graphics/YPFImages.h"
#include "tools/worldgen/lib/YPFWriter.h"

namespace uitest {

class SpriteRig {
public:
    SpriteRig(int32_t width, int32_t height) : canvas_(width, height) {
        canvas_.Create(0);
        previous_ = Canvas::SetCurrent(&canvas_);
        Fill(0);
    }
    ~SpriteRig() { Canvas::SetCurrent(previous_); }

    void Install(uint32_t slot, uint32_t entry, const std::vector<uint8_t>& bytes) {
        auto images = std::make_unique<YPFImages>();
        images->Parse(std::make_unique<MemorySource>(bytes));
        lib_.InstallImages(slot, entry, std::move(images));
    }

    void Fill(uint16_t value) {
        for (int y = 0; y < canvas_.GetHeight(); ++y)
            for (int x = 0; x < canvas_.GetWidth(); ++x) canvas_.GetPixels()[y * canvas_.GetStride() + x] = value;
    }
    uint16_t At(int x, int y) const { return canvas_.GetPixels()[y * canvas_.GetStride() + x]; }
    Canvas& GetCanvas() { return canvas_; }

private:
    PixelModeScope mode_{PixelMode::Rgb565};
    ImagePool pool_{[] { return 0u; }};
    ImageLib lib_;
    Canvas canvas_;
    Canvas* previous_ = nullptr;
};

// A frame of w x h pixels of one colour with its box at (0, 0).
inline worldgen::YPFFrameDesc SolidFrame(int32_t w, int32_t h, uint16_t colour) {
    return worldgen::YPFFrameDesc::FromImage(worldgen::SourceImage(w, h, 31, colour), 0, 0);
}

}  // namespace uitest
