/*
 * The constructor passes no image; Draw sets the tinted icon just before the base class paints,
 * and skips that step without an ItemImageLib.
 */
#include "dialogs/items/ItemIconControl.h"

#include "graphics/ItemImageLib.h"

DEFINE_CLASS_RECORD(ItemIconControl, ImageControlPane)

ItemIconControl::ItemIconControl(uint16_t icon, Color tint, const Rect* rect)
    : ImageControlPane(nullptr, rect, 0), icon_(icon), tint_(tint) {}

void ItemIconControl::Draw(int32_t top, int32_t left) {
    if (ItemImageLib* icons = ItemImageLib::Instance()) SetImageObject(icons->GetIconImage(icon_, tint_));
    ImageControlPane::Draw(top, left);
}
