// A stand-in until the class is built: it keeps the interface its callers use and does nothing.
#pragma once

#include <cstdint>

#include "app/Color.h"

#include "ui/Pane.h"

class CharSelectDialog : public Pane {
public:
    DECLARE_CLASS_RECORD()

    CharSelectDialog();
    int32_t IsChanged() const;
    uint8_t GetShape() const;
    void SetShape(uint8_t shape);
    int8_t GetHairStyle() const;
    // The chosen entry of the hair colour table.
    Color GetHairColor() const;
};
