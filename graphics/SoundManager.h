// Sound effects and music.
// A stand-in until the sound manager is built: it has the service's place in the start-up and
// shutdown order and nothing more.
#pragma once

#include "app/LObject.h"
#include "app/Singleton.h"

class SoundManager : public Singleton<SoundManager>, public LObject {
public:
    DECLARE_CLASS_RECORD()
};
