#include "app/RegistryConfig.h"

DEFINE_CLASS_RECORD(RegistryConfig, LObject)
