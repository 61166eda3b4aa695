/*
 * Compresses raw pixel rows to JPEG in memory with libjpeg, and draws the provider's logo as one
 * such picture. The logo is painted pixel by pixel into a red-green-blue buffer, which then goes
 * through the same encoder that other callers use.
 */
#include "tools/worldgen/lib/JpegWriter.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>

namespace worldgen {

std::vector<uint8_t> EncodeJpeg(int width, int height, int channels, const std::vector<uint8_t>& pixels,
                                int quality) {
    // Checked before libjpeg allocates, so the throw has nothing to release. The product is taken
    // in size_t so large pictures do not overflow int.
    if (width <= 0 || height <= 0 || (channels != 1 && channels != 3 && channels != 4) ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels))
        throw std::invalid_argument("EncodeJpeg: picture size");
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler must be in place before the compressor is created, because creation can
    // already report errors.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // A null buffer and a zero size make libjpeg allocate the output itself; it belongs to this
    // function, which frees it after copying.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = channels;
    info.in_color_space = channels == 1 ? JCS_GRAYSCALE : channels == 3 ? JCS_RGB : JCS_CMYK;
    // The defaults depend on the input colour space, so that is set first; quality and sampling
    // come afterwards, or the defaults would overwrite them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.dct_method = JDCT_ISLOW;
    // The defaults for colour pictures halve the chroma resolution; factors of 1 keep each channel
    // at full size.
    for (int c = 0; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    const size_t stride = static_cast<size_t>(width) * static_cast<size_t>(channels);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(pixels.data()) + stride * info.next_scanline;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // The size is final once compression has finished, so the copy must wait until then.
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

std::vector<uint8_t> BuildIspLogo() {
    // The whole screen: the provider's band of four blocks in a light frame, centred on a dark
    // ground, in 8 x 8 cells so it stays crisp.
    constexpr int kWidth = 800;
    constexpr int kHeight = 600;
    // Half of the space left over on each axis: (800 - 480) / 2 = 160 and (600 - 136) / 2 = 232.
    // Both change with the band's size.
    constexpr int kBandLeft = 160;
    constexpr int kBandTop = 232;
    constexpr int kBandWidth = 480;
    constexpr int kBandHeight = 136;
    constexpr int kBlock = kBandWidth / 4;
    static const uint8_t kGround[3] = {16, 24, 48};
    static const uint8_t kColours[4][3] = {{36, 90, 180}, {220, 220, 228}, {236, 170, 36}, {36, 140, 76}};
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int bx = x - kBandLeft;
            const int by = y - kBandTop;
            const uint8_t* colour = kGround;
            if (bx >= 0 && by >= 0 && bx < kBandWidth && by < kBandHeight) {
                const bool frame = bx < 8 || by < 8 || bx >= kBandWidth - 8 || by >= kBandHeight - 8;
                // Just the second column changes with the height, in stripes of 40 pixels. At bx =
                // 130, by = 20 gives 1 + 0 = 1 and so colour 0, while by = 50 gives 1 + 1 = 2 and
                // so colour 1.
                colour = frame ? kColours[1] : kColours[(bx / kBlock + (by / 40) % 2) % 4 == 1 ? 0 : (bx / kBlock) % 4];
            }
            uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 3];
            p[0] = colour[0];
            p[1] = colour[1];
            p[2] = colour[2];
        }
    }
    return EncodeJpeg(kWidth, kHeight, 3, pixels, 95);
}

}  // namespace worldgen
