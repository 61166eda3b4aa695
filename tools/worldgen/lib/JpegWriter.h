// JPEG pictures for the test world and the tests: baseline, every channel at full resolution.
#pragma once

#include <cstdint>
#include <vector>

namespace worldgen {

// `pixels` holds height rows of width x channels bytes: 1 grey, 3 red-green-blue, 4 CMYK.
// Throws std::invalid_argument when the sizes do not match.
std::vector<uint8_t> EncodeJpeg(int width, int height, int channels, const std::vector<uint8_t>& pixels,
                                int quality = 100);

// "Zemko800.jpg": the internet service provider's logo, a screen-sized picture with a banner of
// coloured blocks.
std::vector<uint8_t> BuildIspLogo();

}  // namespace worldgen
