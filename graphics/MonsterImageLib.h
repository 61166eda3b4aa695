// The monsters' sprites.
#pragma once

#include "app/LObject.h"
#include "app/Singleton.h"

class MonsterImageLib : public Singleton<MonsterImageLib>, public LObject {
public:
    DECLARE_CLASS_RECORD()
};
