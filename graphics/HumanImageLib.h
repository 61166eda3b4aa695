// The characters' sprites.
#pragma once

#include "app/LObject.h"
#include "app/Singleton.h"

class HumanImageLib : public Singleton<HumanImageLib>, public LObject {
public:
    DECLARE_CLASS_RECORD()
};
