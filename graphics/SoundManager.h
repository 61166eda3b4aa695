// Sound effects and music.
#pragma once

#include "app/LObject.h"
#include "app/Singleton.h"

class SoundManager : public Singleton<SoundManager>, public LObject {
public:
    DECLARE_CLASS_RECORD()
};
