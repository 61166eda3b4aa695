#include "graphics/DrawOrderLib.h"

DEFINE_CLASS_RECORD(DrawOrderLib, LObject)
