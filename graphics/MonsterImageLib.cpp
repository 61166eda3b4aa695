#include "graphics/MonsterImageLib.h"

DEFINE_CLASS_RECORD(MonsterImageLib, LObject)
