// The jobs that decode one image of an array from its sprite file: the whole image, or in two
// steps its runs first and its pixels later.
#pragma once

#include <cstdint>

#include "graphics/ImagePool.h"

class YPFImages;

class YPFFillerBase : public ImagePool::FillerFunc {
public:
    enum class Kind { Full, Alpha, Pixels };

    YPFFillerBase(Kind kind, const YPFImages* images, int32_t object, int32_t frame,
                  const ImagePool::Handle& handle, int32_t index)
        : kind_(kind), images_(images), object_(object), frame_(frame), handle_(handle), index_(index) {}

    // Does nothing when the array was evicted; nothing of the file is read before the array's
    // mutex is held, so a file whose arrays were evicted may already be gone.
    void Run() override;

private:
    Kind kind_;
    const YPFImages* images_;
    int32_t object_;
    int32_t frame_;
    ImagePool::Handle handle_;
    int32_t index_;
};

struct YPFFillerFunc : YPFFillerBase {
    YPFFillerFunc(const YPFImages* i, int32_t o, int32_t f, const ImagePool::Handle& h, int32_t n)
        : YPFFillerBase(Kind::Full, i, o, f, h, n) {}
};
struct YPFAlphaFillerFunc : YPFFillerBase {
    YPFAlphaFillerFunc(const YPFImages* i, int32_t o, int32_t f, const ImagePool::Handle& h, int32_t n)
        : YPFFillerBase(Kind::Alpha, i, o, f, h, n) {}
};
struct YPFImageFillerFunc : YPFFillerBase {
    YPFImageFillerFunc(const YPFImages* i, int32_t o, int32_t f, const ImagePool::Handle& h, int32_t n)
        : YPFFillerBase(Kind::Pixels, i, o, f, h, n) {}
};
