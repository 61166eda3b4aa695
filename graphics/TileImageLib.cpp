#include "graphics/TileImageLib.h"

DEFINE_CLASS_RECORD(TileImageLib, LObject)
