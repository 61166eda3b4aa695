#include "app/MetaDataMan.h"

DEFINE_CLASS_RECORD(MetaDataMan, LObject)
