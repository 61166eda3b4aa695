// Decoding of a JPEG picture held in memory into rows of red, green and blue bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// The largest picture decoded, in pixels; checked before anything is allocated for it.
constexpr uint64_t kMaxJpegPixels = uint64_t{1} << 24;

struct RgbPicture {
    int32_t width = 0;
    int32_t height = 0;
    // height rows of width x 3 bytes (red, green, blue), nothing between rows.
    std::vector<uint8_t> rgb;
};

// Grey pictures come out with equal red, green and blue. False, with the picture left empty,
// for anything but a clean decode of a one- or three-channel picture within the size limit:
// errors, warnings (a truncated file only warns and would come out half grey), other channel
// counts (CMYK), and oversized headers.
bool DecodeJpeg(const uint8_t* data, size_t size, RgbPicture& out);

}  // namespace platform
