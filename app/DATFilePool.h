// The resource archives of the run, by slot.
#pragma once

#include "app/LObject.h"
#include "app/Singleton.h"

class DATFilePool : public Singleton<DATFilePool>, public LObject {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int kSlotCount = 243;

    DATFilePool() = default;
    ~DATFilePool() override { CloseAll(); }
    // Closes every archive and empties every slot.
    void CloseAll() {}
};
