#include "world/LivingObject.h"

DEFINE_CLASS_RECORD(LivingObject, IDGameObject)
