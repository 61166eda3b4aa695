#include "graphics/StaticObjImageLib.h"

DEFINE_CLASS_RECORD(StaticObjImageLib, LObject)
