// Sprite files from the archives: the container's reader, its data blocks, and the decoding of
// every frame it lists.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/ByteSource.h"
#include "graphics/Image.h"
#include "graphics/YPFImages.h"

// Feeds arbitrary bytes to the sprite container as a MemorySource and, once Parse accepts them,
// walks the objects with their frames, actions and states. GetObjectData runs before an object's
// counts are read, and the data of a frame, action or state is requested before what lies beneath
// it. Limits keep one input short: eight objects, sixteen frames across all of them together, and
// eight entries in each other loop. Results are exercised rather than checked, so the return value
// is 0 either way.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    YPFImages images;
    if (!images.Parse(std::make_unique<MemorySource>(std::vector<uint8_t>(data, data + size)))) return 0;
    int decoded = 0;
    for (int32_t o = 0; o < images.GetObjectCount() && o < 8; ++o) {
        images.GetObjectData(o);
        Rect box;
        images.GetObjectRect(o, box);
        for (int32_t f = 0; f < images.GetFrameCount(o) && decoded < 16; ++f, ++decoded) {
            images.GetFrameData(o, f);
            const YPFFrame* frame = images.GetFrame(o, f);
            int32_t w = 0, h = 0;
            uint8_t flags = 0;
            // The product is taken in 64 bits so that two large sides cannot overflow; 256 by 256
            // gives exactly 65536 and still passes. A skipped frame counts towards the sixteen
            // too.
            if (!frame->GetImageGeometry(w, h, flags) || int64_t{w} * h > 1 << 16) continue;
            Image image(w, h, flags);
            if (image.ReadAlphaRows(*images.GetSource(), *frame))
                image.DecodePixels(*images.GetSource(), *frame, images.GetDepthCellSize(), images.GetPalette());
        }
        for (int32_t a = 0; a < images.GetActionCount(o) && a < 8; ++a) {
            uint32_t low = 0, high = 0;
            images.GetActionDuration(o, a, &low, &high);
            images.GetActionData(o, a);
            for (int32_t e = 0; e < images.GetActionElemCount(o, a) && e < 8; ++e) images.GetActionElemData(o, a, e);
        }
        for (int32_t s = 0; s < images.GetStateCount(o) && s < 8; ++s) {
            images.GetStateData(o, s);
            for (int32_t e = 0; e < images.GetStateElemCount(o, s) && e < 8; ++e) images.GetStateElemData(o, s, e);
            images.GetTransitionData(o, 0, static_cast<uint16_t>(s));
        }
    }
    return 0;
}
