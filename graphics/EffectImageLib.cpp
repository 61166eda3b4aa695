#include "graphics/EffectImageLib.h"

DEFINE_CLASS_RECORD(EffectImageLib, LObject)
