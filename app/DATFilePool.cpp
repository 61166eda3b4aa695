#include "app/DATFilePool.h"

DEFINE_CLASS_RECORD(DATFilePool, LObject)
