// The logo decoder over arbitrary bytes: every error and warning of the JPEG library must come
// back as a null image, never end the process or read outside the input.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/JPGImage.h"
#include "graphics/PixelMode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    SelectPixelMode(size % 2 ? PixelMode::Rgb555 : PixelMode::Rgb565);
    std::unique_ptr<JPGImage> image(JPGImage::Decode(data, static_cast<uint32_t>(size)));
    if (image && !image->HasValidRuns()) __builtin_trap();
    return 0;
}
