#include "graphics/DirectX.h"

DEFINE_CLASS_RECORD(DirectX, LObject)
