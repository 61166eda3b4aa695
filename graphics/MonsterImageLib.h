// The monsters' sprites.
// A stand-in until the monster sprite library is built: it has the service's place in the start-up and
// shutdown order and nothing more.
#pragma once

#include "app/LObject.h"
#include "app/Singleton.h"

class MonsterImageLib : public Singleton<MonsterImageLib>, public LObject {
public:
    DECLARE_CLASS_RECORD()
};
