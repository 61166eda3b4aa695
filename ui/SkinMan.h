// The skin layouts and the dialogs built from them.
#pragma once

#include "app/LObject.h"
#include "app/Singleton.h"

class SkinMan : public Singleton<SkinMan>, public LObject {
public:
    DECLARE_CLASS_RECORD()
    void CloseAllDialogs() {}
    void CloseAllHolders() {}
};
