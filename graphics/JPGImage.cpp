/*
 * Converts JPEG bytes into an image in two passes, first the packed colours row by row, then alpha
 * runs covering each row's full width.
 */
#include "graphics/JPGImage.h"

#include <vector>

#include "graphics/PixelMode.h"
#include "platform/File.h"
#include "platform/Jpeg.h"

DEFINE_CLASS_RECORD(JPGImage, LObject)

JPGImage::JPGImage(int32_t width, int32_t height) : Image(width, height, 0) {}

JPGImage* JPGImage::Decode(const uint8_t* data, uint32_t size) {
    platform::RgbPicture picture;
    if (!platform::DecodeJpeg(data, size, picture)) return nullptr;
    auto* image = new JPGImage(picture.width, picture.height);
    const size_t stride = static_cast<size_t>(picture.width) * 3;
    for (int32_t y = 0; y < picture.height; ++y) {
        // Source rows follow each other at three bytes a pixel, while destination rows lie a pitch
        // apart, which need not equal the width.
        PixelPackRow(picture.rgb.data() + stride * static_cast<size_t>(y),
                     image->GetPixels() + static_cast<size_t>(image->GetPitch()) * static_cast<size_t>(y), picture.width);
    }
    Image::AlphaFiller filler(picture.width, picture.height);
    filler.Begin();
    // Lengths are 16-bit: a width of 70000 is added as 65535 and then 4465.
    for (int32_t y = 0; y < picture.height; ++y) {
        // A run takes at most 2047 pixels; the filler splits longer ones.
        for (int32_t left = picture.width; left > 0; left -= 0xFFFF)
            filler.AddRun(31, static_cast<uint16_t>(left > 0xFFFF ? 0xFFFF : left));
        filler.EndRow();
    }
    filler.Finish(*image);
    return image;
}

JPGImage* JPGImage::LoadFile(const char16_t* path) {
    std::vector<uint8_t> bytes;
    if (!path || !platform::ReadBoundedFile(path, bytes, kMaxFileBytes, platform::PathLookup::GameData)) return nullptr;
    // The file limit keeps the size well within 32 bits.
    return Decode(bytes.data(), static_cast<uint32_t>(bytes.size()));
}
