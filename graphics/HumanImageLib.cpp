#include "graphics/HumanImageLib.h"

DEFINE_CLASS_RECORD(HumanImageLib, LObject)
