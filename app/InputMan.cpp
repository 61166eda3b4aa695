#include "app/InputMan.h"

DEFINE_CLASS_RECORD(InputMan, LObject)
