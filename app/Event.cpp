#include "app/Event.h"

DEFINE_CLASS_RECORD(Event, LObject)
