// The characters' sprites.
// A stand-in until the character sprite library is built: it has the service's place in the start-up and
// shutdown order and nothing more.
#pragma once

#include "app/LObject.h"
#include "app/Singleton.h"

class HumanImageLib : public Singleton<HumanImageLib>, public LObject {
public:
    DECLARE_CLASS_RECORD()
};
