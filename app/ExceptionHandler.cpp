#include "app/ExceptionHandler.h"

DEFINE_CLASS_RECORD(ExceptionHandler, LObject)
