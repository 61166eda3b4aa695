// The list of display devices and the display the screen uses.
#pragma once

#include <cstdint>

#include "app/LObject.h"
#include "app/Singleton.h"

class DirectX : public Singleton<DirectX>, public LObject {
public:
    DECLARE_CLASS_RECORD()

    explicit DirectX(uint32_t displayIndex) : displayIndex_(displayIndex) {}
    void Init() {}
    uint32_t GetDisplayIndex() const { return displayIndex_; }
    bool UsesPrimaryDisplay() const { return displayIndex_ == 0; }

private:
    uint32_t displayIndex_;
};
