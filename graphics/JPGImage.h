// An opaque picture decoded from JPEG data: the internet service provider's logo.
#pragma once

#include <cstdint>

#include "graphics/Image.h"

class JPGImage : public Image {
public:
    DECLARE_CLASS_RECORD()

    // Pixels filled with the colour key, no depth plane, no runs yet.
    JPGImage(int32_t width, int32_t height);
    ~JPGImage() override = default;

    // Null when the data is not a picture that decodes cleanly (see platform::DecodeJpeg). The
    // caller owns the result.
    static JPGImage* Decode(const uint8_t* data, uint32_t size);
    // Largest picture file read: far above any logo or backdrop the game ships.
    static constexpr size_t kMaxFileBytes = 16u << 20;
    // Null when the file cannot be read, is larger than kMaxFileBytes or does not decode.
    static JPGImage* LoadFile(const char16_t* path);
};
