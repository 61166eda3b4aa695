#include "app/EventMan.h"

DEFINE_CLASS_RECORD(EventMan, LObject)
