// The skin layouts and the dialogs built from them.
// A stand-in until the skin manager is built: it has the service's place in the start-up and
// shutdown order and nothing more.
#pragma once

#include "app/LObject.h"
#include "app/Singleton.h"

class SkinMan : public Singleton<SkinMan>, public LObject {
public:
    DECLARE_CLASS_RECORD()
    void CloseAllDialogs() {}
    void CloseAllHolders() {}
};
