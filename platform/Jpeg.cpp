#include "platform/Jpeg.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace platform {

namespace {

struct ErrorTrap {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool warned = false;
};

// The library's own handler ends the process; jump back to the decoder instead.
[[noreturn]] void TrapError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorTrap*>(info->err)->jump, 1);
}

// Level -1 is a warning about damaged data; higher levels are trace messages.
void TrapMessage(j_common_ptr info, int level) {
    if (level < 0) reinterpret_cast<ErrorTrap*>(info->err)->warned = true;
}

// Runs between setjmp and the library's calls only; owns nothing that needs a destructor, so a
// jump out of the library skips no C++ clean-up.
bool DecodeTrapped(jpeg_decompress_struct& info, ErrorTrap& trap, const uint8_t* data, size_t size,
                   RgbPicture& out) {
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
    if (info.num_components != 1 && info.num_components != 3) return false;
    if (info.image_width == 0 || info.image_height == 0) return false;
    if (uint64_t{info.image_width} * info.image_height > kMaxJpegPixels) return false;
    info.out_color_space = JCS_RGB;
    if (!jpeg_start_decompress(&info)) return false;
    if (info.output_components != 3) return false;
    out.width = static_cast<int32_t>(info.output_width);
    out.height = static_cast<int32_t>(info.output_height);
    const size_t stride = size_t{info.output_width} * 3;
    out.rgb.resize(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.rgb.data() + stride * info.output_scanline;
        if (jpeg_read_scanlines(&info, &row, 1) != 1) return false;
    }
    jpeg_finish_decompress(&info);
    return !trap.warned;
}

}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, RgbPicture& out) {
    out = RgbPicture{};
    if (!data || size == 0) return false;
    jpeg_decompress_struct info{};
    ErrorTrap trap;
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = TrapError;
    trap.manager.emit_message = TrapMessage;
    volatile bool ok = false;
    if (setjmp(trap.jump) == 0) {
        jpeg_create_decompress(&info);
        ok = DecodeTrapped(info, trap, data, size, out);
    }
    jpeg_destroy_decompress(&info);
    if (!ok) out = RgbPicture{};
    return ok;
}

}  // namespace platform
