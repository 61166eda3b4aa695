// Run-length rows from outside: rows that the validity check accepts are drawn in every mode on
// both canvases, at any position and clip, without a read or write outside the buffers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "graphics/Canvas.h"
#include "graphics/Image.h"
#include "graphics/PixelMode.h"
#include "graphics/SmallDepthCanvas.h"

namespace {

// Takes the input from the front: the drawing parameters come first, and what remains becomes the
// run data.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    // Past the end it yields 0, so a short input still gives a value for each parameter.
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    // The remainder folds a byte into -range..range: with range 8, byte 20 gives 20 % 17 - 8 = -5.
    // An exhausted input gives -range, not 0.
    int Signed(int range) { return static_cast<int>(Byte() % (2 * range + 1)) - range; }
    // Does not advance the position, so later Byte calls read these same bytes again from their
    // start.
    const uint8_t* Rest(size_t* size) {
        *size = size_ - at_;
        return data_ + at_;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in(data, size);
    PixelModeScope mode(in.Byte() & 1 ? PixelMode::Rgb555 : PixelMode::Rgb565, in.Byte() & 1);
    const int width = in.Byte() % 48, height = in.Byte() % 40;
    const uint8_t drawMode = in.Byte() % 8, depthMode = in.Byte() % 3, flags = in.Byte();
    const int top = in.Signed(40), left = in.Signed(48);
    Rect clip;
    MakeRect(clip, in.Signed(8), in.Signed(8), 40 + in.Signed(8), 30 + in.Signed(8));
    auto image = std::make_unique<Image>(width, height, (flags & 1) ? Image::kWithDepth : 0);
    std::unique_ptr<uint16_t[]> offsets(new uint16_t[height > 0 ? height : 1]);
    for (int y = 0; y < height; ++y) offsets[y] = static_cast<uint16_t>(in.Byte() | in.Byte() << 8);
    size_t runSize = 0;
    const uint8_t* runs = in.Rest(&runSize);
    // The row starts below are taken modulo this size, so it must not be zero.
    if (runSize == 0) return 0;
    auto runData = std::make_unique<uint8_t[]>(runSize);
    std::memcpy(runData.get(), runs, runSize);
    auto rows = std::make_unique<const uint8_t*[]>(height > 0 ? height : 1);
    // Rows may overlap and come in any order, but each starts inside the block: offset 700 in 300
    // bytes starts at 100.
    for (int y = 0; y < height; ++y) rows[y] = runData.get() + offsets[y] % runSize;
    // Moving the unique_ptr leaves the block at its address, so the row pointers into it still
    // hold.
    image->SetRuns(std::move(runData), static_cast<uint32_t>(runSize), std::move(rows));
    if (!image->HasValidRuns()) return 0;

    Canvas full(40, 30);
    SmallDepthCanvas small(39, 29);
    for (Canvas* canvas : {static_cast<Canvas*>(&full), static_cast<Canvas*>(&small)}) {
        canvas->Create(0);
        canvas->SetClipRect(&clip, nullptr);
        canvas->SetDrawMode(drawMode);
        canvas->SetDepthMode(depthMode);
        canvas->SetDepthWrite(flags >> 1 & 1);
        canvas->SetMaskWrite(flags >> 2 & 1);
        canvas->SetMaskTest(flags >> 3 & 1);
        // Bit 3 is both the mask test switch and the lowest bit of this value, which spans 0 to
        // 31.
        canvas->SetAlpha(static_cast<uint8_t>(flags >> 3));
        canvas->SetDepthOffset(static_cast<int16_t>(flags << 8));
        canvas->DrawImage(image.get(), top, left);
        const Point p{in.Signed(8), in.Signed(8)};
        Rect dest;
        MakeRect(dest, left, top, left + 20, top + 20);
        canvas->DrawImageAt(image.get(), &p, &dest);
        canvas->TileImage(image.get(), &dest);
        canvas->ClearDepth(&dest);
    }
    return 0;
}
