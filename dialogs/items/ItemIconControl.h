// An item's tinted icon as a dialog's picture. The picture is looked up in the item icon cache
// for every frame it is drawn: a cached picture lives only while the cache keeps it.
#pragma once

#include <cstdint>

#include "app/Color.h"
#include "ui/controls/ImageControlPane.h"

class ItemIconControl : public ImageControlPane {
public:
    DECLARE_CLASS_RECORD()

    ItemIconControl(uint16_t icon, Color tint, const Rect* rect);

    uint16_t GetIcon() const { return icon_; }
    void Draw(int32_t top, int32_t left) override;

private:
    uint16_t icon_;
    Color tint_;
};
