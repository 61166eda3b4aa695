#include "graphics/SoundManager.h"

DEFINE_CLASS_RECORD(SoundManager, LObject)
