#include "graphics/ImageLib.h"

DEFINE_CLASS_RECORD(ImageLib, LObject)
