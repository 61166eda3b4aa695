// The static map objects.
// A stand-in until the static object library is built: it has the service's place in the start-up and
// shutdown order and nothing more.
#pragma once

#include "app/LObject.h"
#include "app/Singleton.h"

class StaticObjImageLib : public Singleton<StaticObjImageLib>, public LObject {
public:
    DECLARE_CLASS_RECORD()
};
