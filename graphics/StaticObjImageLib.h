// The static map objects.
#pragma once

#include "app/LObject.h"
#include "app/Singleton.h"

class StaticObjImageLib : public Singleton<StaticObjImageLib>, public LObject {
public:
    DECLARE_CLASS_RECORD()
};
