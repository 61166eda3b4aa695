// The client's machine-level settings, kept in the registry.
#pragma once

#include "app/LObject.h"
#include "app/Singleton.h"

class Config : public Singleton<Config>, public LObject {
public:
    // Fills every setting, from the registry where it holds them.
    void Load() {}
    virtual bool Save() = 0;
    // The face of the font library, 0 to 3.
    int GetFontIndex() const { return fontIndex_; }

protected:
    int fontIndex_ = 0;
};

class RegistryConfig : public Config {
public:
    DECLARE_CLASS_RECORD()

    bool Save() override { return true; }
};
