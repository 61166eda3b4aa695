// An item lying on the ground. Its picture is the ground picture of its icon, drawn flat at the
// lowest depth so that everything else on its tile covers it; picking and the pointer's box use
// the inventory icon. Picking it up asks the server for it.
#pragma once

#include <cstdint>

#include "app/Color.h"
#include "world/IDGameObject.h"

class Image;

class ItemObject : public IDGameObject {
public:
    DECLARE_CLASS_RECORD()

    // Before every other object in the drawing order, and the depth it is drawn at.
    static constexpr int16_t kGroundZ = static_cast<int16_t>(0x8001);
    // Uncoloured items take this entry of the item colour table.
    static constexpr uint8_t kPlainColorIndex = 7;
    static constexpr uint8_t kItemColorTable = 3;
    // The Icon archive: entry 0 the ground pictures (frames of object 0), entry 1 the icons.
    static constexpr uint32_t kIconSlot = 2;
    static constexpr uint32_t kGroundEntry = 0;
    static constexpr uint32_t kIconEntry = 1;

    // icon: the item's picture number (0x8000 and up); colourIndex applies when coloured.
    ItemObject(uint16_t icon, uint32_t id, const char16_t* name, int32_t tileX, int32_t tileY, uint8_t colourIndex,
               uint32_t coloured);

    // Either pointer may be null.
    void GetIconAndColor(uint16_t* icon, Color* color) const;
    // Asks the server for the item.
    void PickUp();
    // The icon as a fresh animation player shows it.
    virtual Image* GetCurrentImage();

    // GameObject.
    void GetBounds(Rect& out) override;
    bool IsOutside(const Rect& rect) override;
    void Draw(int32_t offsetTop, int32_t offsetLeft) override;
    void DrawShadow(int32_t, int32_t) override {}
    void UpdateZOrder() override { z_ = kGroundZ; }
    void UpdateAnimation() override {}
    int16_t GetHeight() override { return 0; }
    // IDGameObject.
    void GetLabelPosition(Point& out) override { out = position_; }

    uint16_t GetIcon() const { return icon_; }
    // The frame of the ground picture.
    uint16_t GetGroundFrame() const { return static_cast<uint16_t>(icon_ + 0x8000); }

private:
    uint16_t icon_;
    uint8_t colourIndex_;
    bool coloured_;
};
