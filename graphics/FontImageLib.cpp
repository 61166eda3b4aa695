#include "graphics/FontImageLib.h"

DEFINE_CLASS_RECORD(FontImageLib, LObject)
