#include "graphics/ItemImageLib.h"

DEFINE_CLASS_RECORD(ItemImageLib, LObject)
