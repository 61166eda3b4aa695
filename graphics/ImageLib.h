// The sprite files and the images drawn from them.
#pragma once

#include "app/LObject.h"
#include "app/Singleton.h"

class ImageLib : public Singleton<ImageLib>, public LObject {
public:
    DECLARE_CLASS_RECORD()
};
