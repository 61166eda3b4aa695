#include "graphics/Screen.h"

DEFINE_CLASS_RECORD(Screen, LObject)
