// The effects' sprites.
#pragma once

#include "app/LObject.h"
#include "app/Singleton.h"

class EffectImageLib : public Singleton<EffectImageLib>, public LObject {
public:
    DECLARE_CLASS_RECORD()
};
