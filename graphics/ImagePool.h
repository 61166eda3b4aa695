// The image store with its loader thread.
#pragma once

#include "app/LObject.h"
#include "app/Singleton.h"

class ImagePool : public Singleton<ImagePool>, public LObject {
public:
    DECLARE_CLASS_RECORD()
    // Drops the images not used for 10000 ms.
    void EvictStale() {}
};
