#include "graphics/ImagePool.h"

DEFINE_CLASS_RECORD(ImagePool, LObject)
